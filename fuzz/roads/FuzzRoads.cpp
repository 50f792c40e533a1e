#include "FuzzRoads.h"

#include "KitCopies.h"

#include "backup/Resources.h"
#include "formats/BackupReader.h"
#include "formats/BulkDumpReader.h"
#include "formats/BulkDumpSplitter.h"
#include "formats/KitQuestion.h"
#include "formats/LibraryWriter.h"
#include "formats/ModuleSettings.h"
#include "formats/SingleKitWriter.h"
#include "formats/TD9Reader.h"
#include "formats/TdmReader.h"
#include "kits/drumUtilities.h"
#include "library/KitListOps.h"
#include "library/KitRowModel.h"
#include "library/UserPrompts.h"
#include "mainwindow/Preferences.h"
#include "midi/core/SysexAssembler.h"

#include <QHash>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>

namespace FuzzRoads {

namespace {

// A number made of the input's bytes alone, the same in every process and
// every build: FNV-1a, then MurmurHash3's finalizer, so that a change to any
// bit of any byte moves every bit of the result. qHash will not do: Qt seeds
// it per process (for any seed but 0) and may change it between versions, and
// a kept input must take the same way wherever it is replayed. `salt` makes
// the numbers of two choices independent of each other.
quint64 bytesHash(const QByteArray& input, quint64 salt)
{
    quint64 h = 0xcbf29ce484222325ULL ^ salt;
    for (char c : input) {
        h ^= static_cast<quint8>(c);
        h *= 0x100000001b3ULL;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

enum Salt : quint64 { kForAllSalt = 1, kGoesOnSalt = 2 };

Way& wayTaken()
{
    static Way way;
    return way;
}

// Every question gets an answer from a fixed script: the first one is
// answered with the first button (Convert, Skip), then the answers alternate,
// so both branches of a checksum question are taken. A read that asks about
// faulty kits more than four times answers the fifth with Skip All or Ignore
// All, as the input's bytes choose (bytesHash): the answers that hold for the
// rest of a read are taken too, and a read of many faults runs at the
// reader's speed, not at the speed of writing a question for each. Each
// answer is kept in the way taken.
class ScriptPrompts : public UserPrompts {
public:
    explicit ScriptPrompts(const QByteArray& input) : m_forAll(bytesHash(input, kForAllSalt) % 2 == 0 ? 2 : 3) {}
    void showMessage(const QString& text) override { m_shown += text.size(); }
    int ask(const QString& text, const QStringList& buttons) override
    {
        m_shown += text.size();
        if (buttons.isEmpty())
            return -1;
        const int answer = buttons == BulkDump::checksumAnswers() && ++m_kitQuestions == 5
                               ? m_forAll
                               : (m_asked++ % 2) % static_cast<int>(buttons.size());
        wayTaken().answers << answer;
        return answer;
    }
    QString openFileName(const QString&, const QString&, const QString&) override { return QString(); }
    QString saveFileName(const QString&, const QString&, const QString&, const QString&, QString*) override
    {
        return QString();
    }
    QString folderName(const QString&, const QString&) override { return QString(); }
    int chooseFromMenu(const QStringList& items) override { return items.isEmpty() ? -1 : 0; }

private:
    const int m_forAll;   // Skip All or Ignore All
    int m_asked = 0;
    int m_kitQuestions = 0;
    qsizetype m_shown = 0;
};

// The pad-map dialog: the default map, confirmed.
struct AcceptingChooser : drumUtilities::PadMapChooser {
    bool choosePadMap(const drumUtilities::PadMapRequest&, QVector<qint64>&, bool&) override { return true; }
};

// What a model's selection reads from the Resources folder, read once.
struct ModelFiles {
    QString xml;
    QByteArray blank;
    std::optional<drumUtilities::InstrumentTable> instruments;
    drumUtilities::XmlNodePtr instrXML;
    // The blank kit in the library's layout, as selecting the model with its
    // own files makes it: made for the first input, cloned for the others,
    // as the program makes it once per selection and not once per read
    // (null where the model has none).
    mutable std::optional<DrumKitPtr> libraryBlank;
};

QString& resourcesFolder()
{
    static QString folder;
    return folder;
}

bool& resourcesFolderApplied()
{
    static bool applied = false;
    return applied;
}

// The folder given to setResourcesFolder, made the one Resources reads from
// before any road reads a resource file.
void applyResourcesFolder()
{
    if (!resourcesFolderApplied() && !resourcesFolder().isEmpty()) {
        Resources::setFolder(resourcesFolder());
        Resources::resetCache();
        resourcesFolderApplied() = true;
    }
}

bool& everyReadRendered()
{
    static bool every = true;
    return every;
}

// Whether the kits a read gave go on into a new library and through every
// writer. The copy and the writers are the program's own code, the same for
// every kit, and copying every kit twice then rendering six whole files and
// a file per kit took several times what the read itself took, so that
// fuzzing ran at the copy's and the writers' speed and not the readers'.
// So, where the roads run under a fuzzer, the input's bytes choose
// (bytesHash, which any mutation chooses anew; a byte of the file would not
// do, as a dump ends with the same byte every time): a read that gave kits
// goes on for one input in eight; a read that gave none, whose library is
// the blank kit for every input of its model and source, for one in 64.
// Nothing else chooses, neither the inputs run before nor the process, so a
// kept input takes the same way wherever it is replayed.
bool roadGoesOn(const QByteArray& input, bool kitsRead)
{
    if (everyReadRendered())
        return true;
    return bytesHash(input, kGoesOnSalt) % (kitsRead ? 8 : 64) == 0;
}

const ModelFiles& filesOf(const QString& model)
{
    static QHash<QString, ModelFiles> cache;
    auto it = cache.find(model);
    if (it != cache.end())
        return *it;
    applyResourcesFolder();
    ModelFiles f;
    f.xml = Resources::instrumentListXml(model);
    f.blank = Resources::blankKit(model);
    drumUtilities::resetState();
    try {
        drumUtilities::initInstruments(f.xml);
    } catch (const std::exception&) {
    }
    f.instruments = drumUtilities::state().instruments;
    f.instrXML = drumUtilities::state().instrXML;
    return *cache.insert(model, f);
}

// The program as it stands once `model` is selected, with the given list
// and blank kit.
struct Selected {
    QString model;
    const ModuleSettings* settings = nullptr;
    DrumKitPtr blankKit;
    ScriptPrompts prompts;
    AcceptingChooser chooser;
    KitRowModel source;
    KitRowModel library;

    Selected(const QByteArray& input, const QString& m, const QString* xml = nullptr, const QByteArray* blank = nullptr)
        : model(m), settings(&ModuleSettingsTable::forModel(m)), prompts(input)
    {
        wayTaken() = Way{};
        const ModelFiles& files = filesOf(m);
        drumUtilities::resetState();
        drumUtilities::setSelectedModel(m);
        drumUtilities::state().padMapChooser = &chooser;
        if (xml) {
            try {
                drumUtilities::initInstruments(*xml);
            } catch (const std::exception&) {
                // Refused: the model's own list stays in effect.
                drumUtilities::state().instruments = files.instruments;
                drumUtilities::state().instrXML = files.instrXML;
            }
        } else {
            drumUtilities::state().instruments = files.instruments;
            drumUtilities::state().instrXML = files.instrXML;
        }
        if (!xml && !blank && files.libraryBlank) {
            blankKit = *files.libraryBlank ? drumUtilities::cloneErasing(**files.libraryBlank, false) : nullptr;
            return;
        }
        if (!settings->blankKitModel.isEmpty())
            blankKit = Resources::blankKitFrom(settings->blankKitModel, blank ? *blank : files.blank);
        drumUtilities::toLibraryLayout(Resources::blankKitOwner(m), m, blankKit);
        if (!xml && !blank)
            files.libraryBlank = blankKit ? drumUtilities::cloneErasing(*blankKit, false) : nullptr;
    }
    ~Selected() { drumUtilities::resetState(); }

    // Every kit of the source list into the new library (straight, then once
    // more with the custom pad arrangement, and a blank kit), then every
    // writer over the library, where roadGoesOn() says so for `input`;
    // `kitsRead` tells whether the read gave what the library holds.
    void copyAndWrite(const QString& sourceType, const QByteArray& input, bool kitsRead)
    {
        wayTaken().kitsRead = source.rowCount();
        if (!roadGoesOn(input, kitsRead))
            return;
        wayTaken().wentOn = true;
        KitListOps ops(source, library, prompts);
        ListSettings& s = ops.settings;
        s.destType = model;
        s.sourceType = sourceType;
        s.maxKitCount = settings->maxKitCount;
        s.kitNameLen = settings->kitNameLen;
        s.padNames = settings->padNames();
        s.blankKit = blankKit;
        ops.initPasteMap(model);
        ops.selectAllOld();
        ops.copyButtonAction(0);
        ops.selectAllOld();
        ops.copyButtonAction(1);
        ops.copyButtonAction(2);
        ops.renumberNewLibrary();

        LibraryWriter::WriterContext c;
        c.model = model;
        c.moduleID = settings->moduleID;
        c.kitBaseAddress = settings->kitBaseAddress;
        c.maxKitCount = settings->maxKitCount;
        c.sysexTransfer = settings->hasMidiTransfer;
        c.blankKit = blankKit;
        using F = LibraryWriter::SaveFormat;
        const struct {
            F format;
            const char* name;
        } writers[] = {{F::ModuleBackup, "out.td0"}, {F::TD9Backup, "out.td9"}, {F::TextListing, "out.txt"},
                       {F::CakeWalkINS, "out.ins"},  {F::RawKitImages, "out.bin"}, {F::SysexDump, "out.syx"}};
        for (const auto& w : writers)
            (void)LibraryWriter::render(w.format, library, c, QString::fromLatin1(w.name));
        (void)LibraryWriter::renderIndividualKits(library, c);
        wayTaken().libraryKits = library.rowCount();
    }
};

QString modelOf(const QByteArray& input)
{
    return models()[static_cast<quint8>(input.at(0)) % models().size()];
}

void readDump(Selected& app, const QByteArray& bytes)
{
    const auto settings = BulkDump::ReadSettings::forModule(*app.settings, app.model, app.model);
    const BulkDump::Result r = BulkDump::loadSysex(bytes, settings, app.source, app.prompts);
    app.copyAndWrite(r.sourceType, bytes, app.source.rowCount() > 0);
}

} // namespace

void setResourcesFolder(const QString& folder)
{
    resourcesFolder() = folder;
    resourcesFolderApplied() = false;
}

void renderEveryRead(bool every) { everyReadRendered() = every; }

const Way& lastWay() { return wayTaken(); }

void forgetWay() { wayTaken() = Way{}; }

void warmUp()
{
    for (const QString& model : models())
        (void)filesOf(model);
}

const QStringList& models()
{
    static const QStringList list = [] {
        QStringList m;
        for (const ModuleSettings& s : ModuleSettingsTable::rows())
            m << s.model;
        m << QStringLiteral("TD-25");   // tagged backups of a module the program refuses
        return m;
    }();
    return list;
}

quint8 modelByte(const QString& model) { return static_cast<quint8>(models().indexOf(model)); }

void sysexDump(const QByteArray& input)
{
    if (input.isEmpty())
        return;
    Selected app(input, modelOf(input));
    readDump(app, input.mid(1));
}

void td0File(const QByteArray& input)
{
    if (input.isEmpty())
        return;
    Selected app(input, modelOf(input));
    BackupReader::Settings settings{app.model, app.blankKit, QStringLiteral("fuzz.td0")};
    BackupReader::Hooks hooks;
    hooks.offerConversion = [&app](const QString& source, const QString& dest) {
        return BulkDump::cnvrtDialog(source, dest, app.prompts);
    };
    const BackupReader::Result r = BackupReader::loadTD0(input.mid(1), settings, app.source, app.prompts, hooks);
    app.copyAndWrite(r.sourceType.isEmpty() ? app.model : r.sourceType, input, app.source.rowCount() > 0);
}

void td9File(const QByteArray& input)
{
    if (input.isEmpty())
        return;
    Selected app(input, modelOf(input));
    TD9Reader::Settings settings{app.model, app.settings->maxKitCount, app.blankKit, QStringLiteral("fuzz.td9")};
    (void)TD9Reader::loadTD9(input.mid(1), settings, app.source, app.prompts);
    app.copyAndWrite(app.model, input, app.source.rowCount() > 0);
}

void tdmFile(const QByteArray& input)
{
    Selected app(input, QStringLiteral("TD-8"));
    (void)Tdm::loadTDM8(input, app.model, app.source, app.prompts);
    app.copyAndWrite(app.model, input, app.source.rowCount() > 0);
}

void resourceFile(const QByteArray& input)
{
    if (input.size() < 2)
        return;
    const QString model = modelOf(input);
    const QByteArray rest = input.mid(2);
    const bool blank = (static_cast<quint8>(input.at(1)) & 1) != 0;
    if (blank) {
        // The blank kit the library holds is the input itself.
        Selected app(input, model, nullptr, &rest);
        app.copyAndWrite(model, input, true);
    } else {
        const QString xml = QString::fromUtf8(rest);
        Selected app(input, model, &xml);
        // The list's names go into kits through a read: the model's blank kit
        // stands for a kit read from a file.
        if (app.blankKit)
            KitListOps::appendKitRow(app.source, app.blankKit->clone(), QStringLiteral("1"));
        app.copyAndWrite(model, input, true);
        (void)drumUtilities::instrumentPopup();
    }
}

void preferencesFile(const QByteArray& input)
{
    const QStringList menu = ModuleSettingsTable::moduleMenu();
    Preferences prefs;
    parsePreferences(QString::fromUtf8(input), menu, prefs);
    const QString model = menu.isEmpty() ? QString() : menu.value(prefs.moduleIndex);
    const QString text = formatPreferences(model, prefs, ModuleSettingsTable::forModel(model).padNames().size());
    Preferences again;
    parsePreferences(text, menu, again);
}

void midiReception(const QByteArray& input)
{
    if (input.size() < 2)
        return;
    Selected app(input, modelOf(input));
    const qsizetype packet = static_cast<quint8>(input.at(1)) + 1;
    // Packet by packet, each complete message added to what was received,
    // as the receive window keeps it.
    SysexAssembler assembler;
    QByteArray received;
    for (qsizetype at = 2; at < input.size(); at += packet) {
        for (const QByteArray& m : assembler.feed(input.mid(at, packet)).messages)
            received += m;
    }
    // The reception ends: a message in progress is kept cut off.
    received += assembler.finish();
    readDump(app, received);
}

void bulkDumpSplit(const QByteArray& input)
{
    int messages = 0;
    BulkDumpSplitter::ScanHooks hooks;
    hooks.messageDone = [&messages] { ++messages; };
    const BulkDumpSplitter::ScanResult r = BulkDumpSplitter::scan(input, hooks);
    (void)BulkDumpSplitter::partFileNames(QStringLiteral("fuzz.syx"));
    if (r.model)
        (void)BulkDumpSplitter::classify(*r.model, 0x00);
}

// How many inputs the process ran, and how many of them held copies taken
// in turn, a stray beside its own number's packet or a stray of three or more
// packets (and how many of those the rule weighs), and how many packets were
// found loaded after Ignore: printed as it exits, so
// that a run (or a replay of a corpus) shows how often the generator reached
// them.
struct InTurnCount {
    long inputs = 0, inTurn = 0, beside = 0, longStray = 0, longWeighed = 0, packetsLoaded = 0;
    ~InTurnCount()
    {
        if (inputs > 0)
            std::fprintf(stderr,
                         "kit_copies: %ld of %ld inputs held copies taken in turn, %ld a stray beside its number's "
                         "packet, %ld a stray of three or more packets (%ld weighed as taken in turn); %ld packets "
                         "found loaded after Ignore\n",
                         inTurn, inputs, beside, longStray, longWeighed, packetsLoaded);
    }
};

void kitCopies(const QByteArray& input)
{
    static InTurnCount count;
    applyResourcesFolder();
    const KitCopies::Outcome o = KitCopies::check(input);
    ++count.inputs;
    count.inTurn += o.inTurn ? 1 : 0;
    count.beside += o.beside ? 1 : 0;
    count.longStray += o.longStray ? 1 : 0;
    count.longWeighed += o.longStrayWeighed ? 1 : 0;
    count.packetsLoaded += o.packetsLoaded;
    if (!o.fault.isEmpty()) {
        std::fprintf(stderr, "kit copies joined: %s\n", qPrintable(o.fault));
        std::abort();
    }
}

const Road* roads(std::size_t* count)
{
    static const Road table[] = {
        {"sysex", &sysexDump},           {"td0", &td0File},
        {"td9", &td9File},               {"tdm", &tdmFile},
        {"resources", &resourceFile},    {"preferences", &preferencesFile},
        {"midi_reception", &midiReception}, {"bulkdump_split", &bulkDumpSplit},
        {"kit_copies", &kitCopies},
    };
    *count = std::size(table);
    return table;
}

const Road* road(const char* name)
{
    std::size_t n = 0;
    const Road* all = roads(&n);
    for (std::size_t i = 0; i < n; ++i) {
        if (std::strcmp(all[i].name, name) == 0)
            return &all[i];
    }
    return nullptr;
}

} // namespace FuzzRoads
