/*
 * Overwrites bytes at 1-based positions without changing the length, and reads numbers from the
 * start of a text. Both kinds of helper accept bad input quietly: a write that does not fit leaves
 * the bytes as they were, and a text without a number gives 0.
 */
#include "kits/Functions.h"

#include <algorithm>
#include <limits>

namespace Functions {

QByteArray replaceByte(const QByteArray& s, quint8 value, qint64 pos)
{
    if (pos < 1 || pos > s.size())
        return s;
    QByteArray r = s;
    r[static_cast<qsizetype>(pos - 1)] = static_cast<char>(value);
    return r;
}

QByteArray replaceString(const QByteArray& s, const QByteArray& part, qint64 pos)
{
    // The copy shares its bytes with `s` until something is written, so a refused part costs no
    // copy of the data.
    QByteArray r = s;
    replaceStringInPlace(r, part, pos);
    return r;
}

bool replaceStringInPlace(QByteArray& s, QByteArrayView part, qint64 pos)
{
    // The last byte written is at pos + size - 1: in 10 bytes a part of 3 fits at position 8 (8 +
    // 3 - 1 = 10) but not at 9.
    if (pos < 1 || part.isEmpty() || pos + part.size() - 1 > s.size())
        return false;
    std::copy(part.cbegin(), part.cend(), s.begin() + (pos - 1));
    return true;
}

qint64 parseLeadingNumber(const QString& text) { return parseLeadingNumber(QStringView(text)); }

qint64 parseLeadingNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    bool any = false;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        any = true;
        // A digit is taken only while ten times the value plus 9 still fits in qint64. Further
        // digits are passed over, so neither this step nor the negation below can overflow.
        if (value < (std::numeric_limits<qint64>::max() - 9) / 10)
            value = value * 10 + (text[i].unicode() - u'0');
    }
    if (!any)
        return 0;
    return negative ? -value : value;
}

double parseLeadingReal(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    double value = 0;
    double scale = 1;
    bool any = false;
    bool fraction = false;
    for (; i < n; ++i) {
        // A second point is not taken here and fails the digit test below, which ends the number:
        // "1.2.3" reads as 1.2.
        if (text[i] == u'.' && !fraction) {
            fraction = true;
            continue;
        }
        if (text[i] < u'0' || text[i] > u'9')
            break;
        any = true;
        const int digit = text[i].unicode() - u'0';
        if (fraction) {
            // Each fraction digit weighs a tenth of the one before: in "8.05" the 0 adds nothing
            // at 0.1 and the 5 adds 0.05.
            scale /= 10;
            value += digit * scale;
        } else {
            value = value * 10 + digit;
        }
    }
    if (!any)
        return 0;
    return negative ? -value : value;
}

} // namespace Functions
