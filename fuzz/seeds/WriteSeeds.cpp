// Writes the seed corpora of the fuzz targets: fuzz_seeds <corpus folder>
// gives <corpus folder>/<target>/seed-NNN, built by the tests' own byte
// builders (well-formed files of every kind, in small sizes).

#include "FuzzRoads.h"

#include "backup/BackupLayouts.h"
#include "backup/Resources.h"
#include "formats/BulkDumpReader.h"
#include "formats/ModuleSettings.h"
#include "formats/SingleKitWriter.h"
#include "mainwindow/Preferences.h"
#include "support/BackupBuilders.h"
#include "support/SysexBuilder.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <cstdio>

namespace {

QMap<QString, QList<QByteArray>> seeds;

QByteArray withModel(const QString& model, const QByteArray& bytes)
{
    return QByteArray(1, static_cast<char>(FuzzRoads::modelByte(model))) + bytes;
}

// A few kits of a module as DT1 messages at its kit address: packets 0-3 of
// kits 1 and 2, and a non-kit message.
QByteArray smallDump(const QByteArray& modelId, int kitBase)
{
    QByteArray dump;
    for (int kit = 0; kit < 2; ++kit) {
        for (int packet = 0; packet < 4; ++packet)
            dump += SysexBuilder::message(modelId, kitBase, kit, packet, BackupBuilders::pattern(kit * 4 + packet, 24));
    }
    dump += SysexBuilder::message(modelId, 0x00, 0, 0, BackupBuilders::pattern(9, 8));
    return dump;
}

void addDumps()
{
    for (const BulkDump::ModelIdEntry& e : BulkDump::modelIdTable()) {
        for (const QString& dest : e.acceptedBy) {
            const ModuleSettings& s = ModuleSettingsTable::forModel(dest);
            const QByteArray dump = smallDump(e.modelId, s.kitBaseAddress);
            seeds["sysex"] << withModel(dest, dump);
            seeds["midi_reception"] << withModel(dest, QByteArray(1, char(31)) + dump);
            seeds["bulkdump_split"] << dump;
        }
    }
    // Whole second-generation kits, as a module sends them.
    const QByteArray td20 = SysexBuilder::gen2Kit(SysexBuilder::bytes({0x00, 0x7A}), 0,
                                                  SysexBuilder::gen2Image("Seed Kit", 1140));
    seeds["sysex"] << withModel("TD-20", td20) << withModel("TD-20EXP", td20);
    seeds["bulkdump_split"] << td20;
}

void addBackups()
{
    const struct {
        const char* model;
        QByteArray bytes;
    } backups[] = {{"TD-20", BackupBuilders::td20()},   {"TD-20EXP", BackupBuilders::td20exp()},
                   {"TD-12", BackupBuilders::td20()},   {"TD-30", BackupBuilders::td30()},
                   {"TD-15", BackupBuilders::td15()},   {"TD-11", BackupBuilders::td11()},
                   {"TD-50", BackupBuilders::td50()},   {"TD-17", BackupBuilders::td17()}};
    for (const auto& b : backups) {
        seeds["td0"] << withModel(b.model, b.bytes);
        if (!LibraryWriter::hasSingleKitFiles(b.model))
            continue;
        const BackupLayouts::Layout* layout = BackupLayouts::forModel(b.model, b.bytes);
        if (!layout)
            continue;
        seeds["td0"] << withModel(b.model, LibraryWriter::singleKitFile(b.model, BackupBuilders::kitImage(*layout, 1), b.bytes));
    }
    for (const char* model : {"TD-9", "TD-9v2"})
        seeds["td9"] << withModel(model, BackupBuilders::td9());
}

void addTdm()
{
    QByteArray file;
    for (int n = 147; n < 147 + 2 * 13; ++n)
        file += QByteArray::number(n) + ',' + BackupBuilders::pattern(n, 20).toHex().toUpper() + ",x\r\n";
    seeds["tdm"] << file;
}

// A list with the first few instruments of each of its groups: the list's
// whole shape in a few KB. A mutation of a whole list (up to 190 KB) costs a
// parse of all of it, which held that road to a few dozen runs a second;
// the whole lists stay seeds beside these.
QByteArray shortList(const QByteArray& xml)
{
    constexpr int kPerGroup = 3;
    QByteArray out;
    int inGroup = 0;
    for (const QByteArray& line : xml.split('\n')) {
        if (line.trimmed().startsWith("<MenuItem><InstrumentName")) {
            if (inGroup++ >= kPerGroup)
                continue;
        } else {
            inGroup = 0;
        }
        out += line;
        out += '\n';
    }
    return out;
}

void addResources()
{
    for (const QString& model : FuzzRoads::models()) {
        const QByteArray xml = Resources::instrumentListXml(model).toUtf8();
        if (!xml.isEmpty()) {
            seeds["resources"] << withModel(model, QByteArray(1, '\0') + xml);
            const QByteArray part = shortList(xml);
            if (part.size() < xml.size())
                seeds["resources"] << withModel(model, QByteArray(1, '\0') + part);
        }
        const QByteArray blank = Resources::blankKit(model);
        if (!blank.isEmpty())
            seeds["resources"] << withModel(model, QByteArray(1, '\1') + blank);
    }
    Preferences p;
    p.midiInDevice = QStringLiteral("Port, In");
    p.midiOutDevice = QStringLiteral("Port Out");
    p.defaultBackupFile = QStringLiteral("/home/user/kits.td0");
    p.pasteMap = ModuleSettingsTable::forModel("TD-20").padNames().isEmpty() ? QVector<qint64>() : QVector<qint64>(30, 1);
    seeds["preferences"] << formatPreferences(QStringLiteral("TD-20"), p, 15).toUtf8();
}

// Seeds of a target that runs several roads: the road's index first.
void addCombined(const char* target, std::initializer_list<const char*> roads)
{
    char index = 0;
    for (const char* road : roads) {
        for (const QByteArray& s : seeds.value(road))
            seeds[target] << QByteArray(1, index) + s;
        ++index;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
        return 2;
    }
    Resources::setFolder(QStringLiteral(PELORIAN_FUZZ_RESOURCES));
    addDumps();
    addBackups();
    addTdm();
    addResources();
    addCombined("resources_preferences", {"resources", "preferences"});
    addCombined("midi_split", {"midi_reception", "bulkdump_split"});
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (auto it = seeds.cbegin(); it != seeds.cend(); ++it) {
        if (!root.mkpath(it.key()))
            return 1;
        int n = 0;
        for (const QByteArray& bytes : it.value()) {
            QFile f(root.filePath(it.key() + QStringLiteral("/seed-%1").arg(n++, 3, 10, QLatin1Char('0'))));
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                return 1;
        }
        std::printf("%s: %d seeds\n", qPrintable(it.key()), n);
    }
    return 0;
}
