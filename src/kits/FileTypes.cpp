/*
 * Builds one table of document types on first use and hands out references into it. The dialog
 * filters, the joined labels and the file-name tests are all computed from those entries, so a new
 * type takes effect in them once it is in the table and in its list of pointers. Nothing here
 * opens a file: a type is matched by the end of the name alone.
 */
#include "kits/FileTypes.h"

QString FileType::filter() const
{
    // Both cases are listed for file systems that tell them apart: the td0 entry gives "TD0 Backup
    // File (*.td0 *.TD0)". A mixed ending such as ".Td0" is not in the filter, though matches()
    // accepts it.
    QStringList patterns;
    for (const QString& e : extensions) {
        patterns << QLatin1Char('*') + e.toLower();
        patterns << QLatin1Char('*') + e.toUpper();
    }
    return name + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

bool FileType::matches(const QString& fileName) const
{
    for (const QString& e : extensions)
        if (fileName.endsWith(e, Qt::CaseInsensitive))
            return true;
    return false;
}

namespace FileTypes {

namespace {

// The list at the end points at this object's own members, so a copy of a Table would still point
// into the original. Use it by reference, and add a new type to that list too, or allTypes() and
// isDocument() will miss it.
struct Table {
    FileType syx{QStringLiteral("Sysex File"), {QStringLiteral(".syx")}, QStringLiteral(".syx"), QStringLiteral("Pmrn")};
    FileType td1{QStringLiteral("Setporter File"), {QStringLiteral(".td1")}, QStringLiteral("stpr"), QStringLiteral("Pmrn")};
    FileType td0{QStringLiteral("TD0 Backup File"), {QStringLiteral(".td0")}, QStringLiteral(".td0"), QStringLiteral("Pmrn")};
    FileType td20{QStringLiteral("TD-20 Files"), {QStringLiteral(".td0"), QStringLiteral(".syx")}, QStringLiteral("midi"), QStringLiteral("Pmrn")};
    FileType td10{QStringLiteral("TD-10 Files"), {QStringLiteral(".syx"), QStringLiteral(".td1")}, QStringLiteral("midi"), QStringLiteral("Pmrn")};
    FileType td8{QStringLiteral("TD-8 Files"), {QStringLiteral(".syx"), QStringLiteral(".tdm")}, QStringLiteral("midi"), QStringLiteral("Pmrn")};
    FileType tdm8{QStringLiteral("TDM8 File"), {QStringLiteral(".tdm")}, QStringLiteral("midi"), QStringLiteral("Pmrn")};
    FileType td9{QStringLiteral("TD-9 Backup"), {QStringLiteral(".td9")}, QStringLiteral(".td9"), QStringLiteral("Pmrn")};
    FileType text{QStringLiteral("Text File"), {QStringLiteral(".txt")}, QStringLiteral(".txt"), QString()};
    FileType ins{QStringLiteral("CakeWalk Instrument Definition"), {QStringLiteral(".ins")}, QStringLiteral(".ins"), QString()};
    QList<const FileType*> all{&syx, &td1, &td0, &td20, &td10, &td8, &tdm8, &td9, &text, &ins};
};

const Table& table()
{
    // Built at the first call, so other static initialisers may use it safely, and kept until the
    // program ends, which keeps the returned references and pointers valid.
    static const Table t;
    return t;
}

} // namespace

const FileType& syx() { return table().syx; }
const FileType& td1() { return table().td1; }
const FileType& Td0() { return table().td0; }
const FileType& TD20() { return table().td20; }
const FileType& TD10() { return table().td10; }
const FileType& TD8() { return table().td8; }
const FileType& TDM8() { return table().tdm8; }
const FileType& TD9() { return table().td9; }
const FileType& TextFile() { return table().text; }
const FileType& CakeWalkINS() { return table().ins; }

const QList<const FileType*>& allTypes() { return table().all; }

QString All()
{
    QStringList names;
    for (const FileType* t : allTypes())
        names << t->name;
    return names.join(QLatin1Char(';'));
}

QString filterFor(const QList<const FileType*>& types)
{
    QStringList filters;
    for (const FileType* t : types)
        filters << t->filter();
    return filters.join(QLatin1String(";;"));
}

bool isDocument(const QString& fileName)
{
    // Several types share an extension (".syx" is in four of them), so a match tells that the name
    // is a document's, not which type it has.
    for (const FileType* t : allTypes())
        if (t->matches(fileName))
            return true;
    return false;
}

} // namespace FileTypes
