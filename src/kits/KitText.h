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

} // namespace KitText
