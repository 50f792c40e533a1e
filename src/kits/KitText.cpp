#include "kits/KitText.h"

#include <QLocale>

#include <QList>

namespace KitText {

QString field(const QByteArray& data, qsizetype offset, qsizetype length)
{
    if (offset < 0 || offset >= data.size() || length <= 0)
        return QString();
    return QString::fromLatin1(QByteArrayView(data).sliced(offset, qMin(length, data.size() - offset)));
}

QString trimmedField(const QByteArray& data, qsizetype offset, qsizetype length)
{
    return trimTrailing(field(data, offset, length));
}

QByteArray fixedWidth(const QString& text, qsizetype width)
{
    QByteArray b = text.toLatin1().left(width);
    if (b.size() < width)
        b.append(QByteArray(width - b.size(), ' '));
    return b;
}

QString trimTrailing(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

QString grouped(qint64 count)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(count);
}

QString counted(qint64 count, const QString& noun, const QString& plural)
{
    const QString word = count == 1 ? noun : plural.isEmpty() ? noun + QLatin1Char('s') : plural;
    return grouped(count) + QLatin1Char(' ') + word;
}

namespace {

bool printable(char32_t c) { return c >= 0x20 && c <= 0x7E; }

// Letters that Unicode does not decompose but that have a plain spelling.
QString plainSpelling(char32_t c)
{
    switch (c) {
    case U'\u00DF': return QStringLiteral("ss");   // ß
    case U'\u00E6': return QStringLiteral("ae");
    case U'\u00C6': return QStringLiteral("AE");
    case U'\u0153': return QStringLiteral("oe");
    case U'\u0152': return QStringLiteral("OE");
    case U'\u00F8': return QStringLiteral("o");
    case U'\u00D8': return QStringLiteral("O");
    case U'\u0111': return QStringLiteral("d");
    case U'\u0110': return QStringLiteral("D");
    case U'\u00F0': return QStringLiteral("d");
    case U'\u00D0': return QStringLiteral("D");
    case U'\u0142': return QStringLiteral("l");
    case U'\u0141': return QStringLiteral("L");
    case U'\u00FE': return QStringLiteral("th");
    case U'\u00DE': return QStringLiteral("TH");
    case U'\u0131': return QStringLiteral("i");
    case U'\u2018': case U'\u2019': return QStringLiteral("'");
    case U'\u201C': case U'\u201D': return QStringLiteral("\"");
    case U'\u2013': case U'\u2014': return QStringLiteral("-");
    // Pasted lines and table cells: their words stay apart.
    case U'\t': case U'\n': case U'\v': case U'\f': case U'\r':
    case U'\u0085': case U'\u2028': case U'\u2029': return QStringLiteral(" ");
    default: return QString();
    }
}

// One character (a code point) as plain ASCII, or empty when it has none.
QString plainForm(char32_t c)
{
    if (printable(c))
        return QString::fromUcs4(&c, 1);
    const QString spelled = plainSpelling(c);
    if (!spelled.isEmpty())
        return spelled;
    // The compatibility decomposition without its combining marks.
    QString plain;
    for (const char32_t d : QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD).toUcs4()) {
        const QChar::Category cat = QChar::category(d);
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing)
            continue;
        if (!printable(d))
            return QString();
        plain += QChar(static_cast<char16_t>(d));
    }
    return plain;
}

} // namespace

QString toNameText(const QString& text, QString* refused)
{
    QString out;
    char32_t previous = 0;
    for (const char32_t c : text.toUcs4()) {
        // A line break written as CR LF is one break.
        const bool secondHalfOfBreak = previous == U'\r' && c == U'\n';
        previous = c;
        // An accent written apart from its letter goes as the letter's own
        // accent does: it is no character a name refuses.
        if (secondHalfOfBreak || QChar::category(c) == QChar::Mark_NonSpacing)
            continue;
        const QString plain = plainForm(c);
        if (!plain.isEmpty())
            out += plain;
        else if (refused)
            *refused += QString::fromUcs4(&c, 1);
    }
    return out;
}

} // namespace KitText
