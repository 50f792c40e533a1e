/*
 * Fills an InstrumentList from a tab-separated file or from made-up names and writes it out as
 * XML. readTsv and neutralList build the same nested groups, with each ID one below its number, so
 * the lookups and toXml work alike on both. A false return from readTsv means there is no list to
 * use and leaves room for neutralList as a fallback, whereas a malformed file throws Failure.
 * toXml passes the model, captions and names through escaped, which keeps its output pure ASCII.
 */
#include "ResGen.h"

#include <QFile>
#include <QStringList>

namespace resgen {

bool InstrumentList::contains(qint64 id) const
{
    for (const auto& g : groups)
        for (const auto& i : g.instruments)
            if (i.id == id)
                return true;
    return false;
}

QString InstrumentList::nameOf(qint64 id) const
{
    for (const auto& g : groups)
        for (const auto& i : g.instruments)
            if (i.id == id)
                return i.name;
    return QString();
}

// A caption can occur on more than one group, so the search carries on through later groups with
// that caption. If a name occurs twice under it, the earlier row wins.
qint64 InstrumentList::idOf(const QString& group, const QString& name) const
{
    for (const auto& g : groups)
        if (g.caption == group)
            for (const auto& i : g.instruments)
                if (i.name == name)
                    return i.id;
    return -1;
}

// A missing file returns before out is touched. Once out is reset below, a bad row throws with it
// partly filled, so its content counts only after a true return.
bool readTsv(const QString& dir, const QString& model, InstrumentList& out)
{
    QFile f(dir + QLatin1Char('/') + model + QStringLiteral(".tsv"));
    if (!f.exists())
        return false;
    if (!f.open(QIODevice::ReadOnly))
        throw Failure{QStringLiteral("cannot read ") + f.fileName()};
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));

    out = InstrumentList();
    out.model = model;
    qint64 expected = 1;
    bool header = true;
    // Blank lines are skipped but still counted, so the line number in a message matches what an
    // editor shows.
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        // With CRLF line ends the last cell would keep a carriage return, and the header
        // comparison would fail.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        const QString where = f.fileName() + QLatin1Char(':') + QString::number(n + 1);
        if (header) {
            if (cells != QStringList{QStringLiteral("number"), QStringLiteral("group"), QStringLiteral("name")})
                throw Failure{where + QStringLiteral(": header must be number, group, name")};
            header = false;
            continue;
        }
        if (cells.size() != 3)
            throw Failure{where + QStringLiteral(": three tab-separated cells expected")};
        bool ok = false;
        const qint64 number = cells[0].toLongLong(&ok);
        // Rows follow the module's own numbering without gaps, so that a
        // dropped or doubled row cannot shift every ID after it unnoticed.
        if (!ok || number != expected)
            throw Failure{where + QStringLiteral(": number ") + QString::number(expected) + QStringLiteral(" expected")};
        if (cells[1].isEmpty() || cells[2].isEmpty())
            throw Failure{where + QStringLiteral(": empty group or name")};
        ++expected;
        // A group that comes back later in the list gets a second category, so
        // the chooser keeps the module's order.
        if (out.groups.isEmpty() || out.groups.last().caption != cells[1])
            out.groups.append(InstrumentGroup{cells[1], {}});
        out.groups.last().instruments.append(Instrument{number - 1, number, cells[2]});
    }
    return !out.groups.isEmpty();
}

// The last group is cut at count: 128 gives 1-100 and 101-128. A count of 0 gives no groups.
InstrumentList neutralList(const QString& model, qint64 count)
{
    InstrumentList list;
    list.model = model;
    list.neutral = true;
    for (qint64 first = 1; first <= count; first += 100) {
        const qint64 last = qMin(first + 99, count);
        InstrumentGroup g;
        g.caption = QStringLiteral("Instruments %1-%2").arg(first).arg(last);
        for (qint64 n = first; n <= last; ++n)
            g.instruments.append(Instrument{n - 1, n, QStringLiteral("Instrument %1").arg(n)});
        list.groups.append(g);
    }
    return list;
}

namespace {

// Text as XML character data: markup characters as entities, anything outside
// printable ASCII as a character reference, so the file reads the same
// whatever encoding its reader assumes.
QByteArray escaped(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            // Character 0xE9 becomes the decimal reference 233. Control characters, 0x7F to 0x9F
            // and everything above 0xFF end as a question mark; a surrogate pair gives two, since
            // the loop sees UTF-16 units.
            if (u >= 0x20 && u < 0x7F)
                out += char(u);
            else if (u >= 0xA0 && u <= 0xFF)
                out += "&#" + QByteArray::number(int(u)) + ';';
            else
                out += '?';   // not a Latin-1 character: the kit names are bytes
        }
    }
    return out;
}

} // namespace

QByteArray toXml(const InstrumentList& list)
{
    QByteArray x;
    x += "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n";
    if (list.neutral)
        x += "<!-- The module's own list is not known: neutral names over every ID its kits use. -->\n";
    x += "<InstrumentList model=\"" + escaped(list.model) + "\">\n";
    for (const auto& g : list.groups) {
        // A group is a MenuItem whose InstrumentName has no ID; the instruments nested inside it
        // carry ID and NUM.
        x += "  <MenuItem>\n";
        x += "    <InstrumentName>" + escaped(g.caption) + "</InstrumentName>\n";
        for (const auto& i : g.instruments) {
            x += "    <MenuItem><InstrumentName ID=\"" + QByteArray::number(i.id) + "\" NUM=\"" +
                 QByteArray::number(i.number) + "\">" + escaped(i.name) + "</InstrumentName></MenuItem>\n";
        }
        x += "  </MenuItem>\n";
    }
    x += "</InstrumentList>\n";
    return x;
}

} // namespace resgen
