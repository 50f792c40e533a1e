// resgen <instrument-list folder> <Resources folder>
// Writes the instrument lists, blank kits and pictures into the Resources
// folder. Run by the build; fails (exit code 1, with the reason) rather than
// write a resource it cannot vouch for.

#include "ResGen.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include <cstdio>

namespace {

struct ListFile {
    const char* file;
    const char* model;
    qint64 neutralCount;   // IDs 0 .. n-1 when the module's list is not known
};

// One list per accessor of the program. Where the module's own list is not
// in resources/instruments/, the neutral list spans every ID its kits can
// hold in practice: 128 for the TD-3 (its instrument byte travels as a SysEx
// data byte, 7 bits), 1024 for the first-generation modules, 2000 for the
// 16-bit fields of the later ones.
const ListFile kLists[] = {
    {"XML_TD3.txt", "TD-3", 128},       {"XML_TD6.txt", "TD-6", 1024},
    {"XML_TD8.txt", "TD-8", 1024},      {"XML_TD9.txt", "TD-9", 2000},
    {"XML_TD9v2.txt", "TD-9v2", 2000},  {"XML_TD10.txt", "TD-10", 1024},
    {"XML_TD10EXP.txt", "TD-10EXP", 1024}, {"XML_TD11.txt", "TD-11", 2000},
    {"XML_TD12.txt", "TD-12", 2000},    {"XML_TD15.txt", "TD-15", 2000},
    {"XML_TD17.txt", "TD-17", 2000},    {"XML_TD20EXP.txt", "TD-20EXP", 2000},
    {"XML_TD30.txt", "TD-30", 2000},    {"XML_TD50.txt", "TD-50", 2000},
};

void write(const QString& folder, const QString& name, const QByteArray& bytes)
{
    QSaveFile f(folder + QLatin1Char('/') + name);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw resgen::Failure{QStringLiteral("cannot write ") + f.fileName() + QStringLiteral(": ") + f.errorString()};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: resgen <instrument-list folder> <Resources folder>\n");
        return 2;
    }
    const QString lists = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    try {
        if (!QDir().mkpath(out))
            throw resgen::Failure{QStringLiteral("cannot create ") + out};
        resgen::ListsByModel byModel;
        for (const auto& l : kLists) {
            const QString model = QLatin1String(l.model);
            resgen::InstrumentList list;
            if (!resgen::readTsv(lists, model, list))
                list = resgen::neutralList(model, l.neutralCount);
            byModel.insert(model, list);
            write(out, QLatin1String(l.file), resgen::toXml(list));
        }
        const auto kits = resgen::blankKits(byModel);
        for (auto it = kits.begin(); it != kits.end(); ++it)
            write(out, it.key(), it.value());
        const auto pics = resgen::pictures();
        for (auto it = pics.begin(); it != pics.end(); ++it)
            write(out, it.key(), it.value());
    } catch (const resgen::Failure& f) {
        std::fprintf(stderr, "resgen: %s\n", qPrintable(f.message));
        return 1;
    }
    return 0;
}
