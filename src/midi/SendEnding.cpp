#include "midi/SendEnding.h"

#include <QStringList>

#include <algorithm>

namespace {
// "1, 2 and 5 to 9": the kits' numbers in the order sent, a run of three or
// more in a row given by its ends.
QString numbersText(const QList<qint64>& numbers)
{
    QStringList items;
    for (qsizetype i = 0; i < numbers.size();) {
        qsizetype j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        if (j - i >= 2) {
            items << QString::number(numbers[i]) + QStringLiteral(" to ") + QString::number(numbers[j]);
        } else {
            for (qsizetype k = i; k <= j; ++k)
                items << QString::number(numbers[k]);
        }
        i = j + 1;
    }
    if (items.size() < 2)
        return items.join(QString());
    const QString last = items.takeLast();
    return items.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// "kit 2 \"Jazz\"", or "kit 9" for a kit without a name.
QString kitText(const StreamKit& k)
{
    QString text = QStringLiteral("kit ") + QString::number(k.number);
    if (!k.name.isEmpty())
        text += QStringLiteral(" \"") + k.name + QLatin1Char('"');
    return text;
}

// Which kits lie whole within the first `bytesSent` bytes, and which ones
// in part: as what reached the module where that is known, else as what
// was sent. A kit some of whose bytes lie before `mayHaveLeftEnd`, in
// messages handed over that may have left, may be half-written too,
// whether or not any of it is known to have left.
QString kitsText(const StreamKits& kits, qint64 bytesSent, qint64 mayHaveLeftEnd, bool arrivalKnown)
{
    QList<qint64> whole;
    QStringList parts;
    bool partKnownSent = false;
    const qint64 reach = std::max(bytesSent, mayHaveLeftEnd);
    for (const StreamKit& k : kits) {
        if (k.end <= bytesSent) {
            whole << k.number;
        } else if (k.begin < reach) {
            parts << kitText(k);
            partKnownSent = partKnownSent || k.begin < bytesSent;
        }
    }
    if (whole.isEmpty() && parts.isEmpty())
        return arrivalKnown ? QStringLiteral("No kit reached the module.") : QStringLiteral("No kit was sent.");
    QString text = whole.isEmpty() ? QStringLiteral("No kit")
                                   : (whole.size() == 1 ? QStringLiteral("Kit ") : QStringLiteral("Kits "))
            + numbersText(whole);
    if (arrivalKnown)
        text += QStringLiteral(" reached the module whole");
    else
        text += whole.size() > 1 ? QStringLiteral(" were sent whole") : QStringLiteral(" was sent whole");
    if (parts.isEmpty())
        return text + (arrivalKnown ? QStringLiteral("; no kit is half-written there.")
                                    : QStringLiteral("; no kit was sent in part."));
    const QString last = parts.takeLast();
    text += QStringLiteral("; ")
        + (parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last);
    if (arrivalKnown)
        return text + QStringLiteral(" may be half-written there.");
    // Only of a kit some of which is known to have left can the line say
    // it was sent in part.
    if (parts.isEmpty() && partKnownSent)
        return text + QStringLiteral(" was sent in part and may be half-written on the module.");
    return text + QStringLiteral(" may be half-written on the module.");
}
}

QString SendEnding::failureText(const QString& cause, int sent, int total, const StreamKits& kits,
                                qint64 bytesSent, bool arrivalKnown, qint64 mayHaveLeftEnd)
{
    QString why = cause.trimmed();
    if (why.isEmpty())
        why = QStringLiteral("The MIDI service gave no reason.");
    else if (!why.endsWith(QLatin1Char('.')) && !why.endsWith(QLatin1Char('!')) && !why.endsWith(QLatin1Char('?')))
        why += QLatin1Char('.');
    QStringList lines{errorText(), why};
    // The verb goes with the total, the sentence's subject: "0 of 1 message
    // was sent.", "1 of 3 messages were sent."
    lines << count(sent) + QStringLiteral(" of ") + count(total)
            + (total == 1 ? QStringLiteral(" message was sent.") : QStringLiteral(" messages were sent."));
    if (!kits.isEmpty())
        lines << kitsText(kits, bytesSent, mayHaveLeftEnd, arrivalKnown);
    return lines.join(QLatin1Char('\n'));
}

QString SendEnding::onTheWayText(int messages, const QString& when)
{
    return QStringLiteral("%1 more had been handed over to the MIDI service and may have %2.")
        .arg(count(messages), when);
}
