#pragma once
// Kit names and comments are bytes, one per character (never UTF-8).

#include <QByteArray>
#include <QString>

namespace KitText {

// `length` bytes from 0-based `offset` as text (fewer when the data is short).
QString field(const QByteArray& data, qsizetype offset, qsizetype length);
// The same with trailing blanks removed.
QString trimmedField(const QByteArray& data, qsizetype offset, qsizetype length);
// `text` as exactly `width` bytes: cut, or padded with blanks.
QByteArray fixedWidth(const QString& text, qsizetype width);
// Text with trailing white space removed.
QString trimTrailing(const QString& text);
// A count as every text shows it, its digits grouped in threes: "1,001".
// English whatever the system's language (a C locale would group nothing).
QString grouped(qint64 count);
// A count with what it counts, grouped: "1 kit", "0 kits", "1,000 kits" for
// `noun` "kit"; `plural` where adding "s" is not the plural ("copies").
QString counted(qint64 count, const QString& noun, const QString& plural = QString());

// Typed or pasted text as a name can hold it: printable ASCII (20h-7Eh).
// A letter with an accent becomes its plain letter ("é" e, "Ü" U), a
// ligature or a compatibility form its plain letters ("ß" ss, "ﬁ" fi, the
// non-breaking space, a tab and a line break a space); a character with no
// plain form is left out and, when `refused` is given, appended to it.
QString toNameText(const QString& text, QString* refused = nullptr);

} // namespace KitText
