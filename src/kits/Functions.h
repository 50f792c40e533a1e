#pragma once
// Byte and number helpers shared by the whole program.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace Functions {

// Overwrites the byte at 1-based position `pos`; the length never changes and
// a position outside 1..length returns `s` unchanged.
QByteArray replaceByte(const QByteArray& s, quint8 value, qint64 pos);
// Overwrites bytes from 1-based position `pos` with `part`, only when the whole
// part fits inside `s`; otherwise `s` comes back unchanged.
QByteArray replaceString(const QByteArray& s, const QByteArray& part, qint64 pos);
// The same rule applied to `s` itself, for large images written part by
// part (no copy of the whole image per part); false when nothing fits.
bool replaceStringInPlace(QByteArray& s, QByteArrayView part, qint64 pos);

// The leading decimal number of `text` (after optional blanks and sign),
// truncated toward zero; 0 when the text starts with no number.
qint64 parseLeadingNumber(const QString& text);
qint64 parseLeadingNumber(QStringView text);

// The leading decimal number of `text` with its fraction ("8.05", ".5",
// "-0.9"), read the same way: optional blanks and sign, then digits with at
// most one decimal point; 0 when the text starts with no digit.
double parseLeadingReal(const QString& text);

} // namespace Functions
