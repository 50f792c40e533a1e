// Opening library files into the source list: the Open dialog, the choice
// of reader by the file's name or content, and the source group's caption.
// The readers themselves work on bytes and the row model (src/formats).

#include "mainwindow/Window1.h"

#include "formats/BackupReader.h"
#include "formats/BulkDumpReader.h"
#include "library/KitRows.h"
#include "formats/TD9Reader.h"
#include "formats/TdmReader.h"
#include "library/UserPrompts.h"
#include "kits/FileBounds.h"
#include "kits/FileTypes.h"
#include "kits/drumUtilities.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QProgressBar>
#include <QStatusBar>

namespace {

// A backup's module bytes, exactly this long, with no telling extension.
constexpr qint64 kBareBackupSize = 288772;

bool oneOf(const QString& model, std::initializer_list<const char*> names)
{
    for (const char* n : names) {
        if (model.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Holds user input back for as long as a read runs.
class BusyScope {
public:
    explicit BusyScope(int& counter) : m_counter(counter) { ++m_counter; }
    ~BusyScope() { --m_counter; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    int& m_counter;
};

// Hides the read's progress bar once the read is over, however it ends.
class ProgressHidden {
public:
    explicit ProgressHidden(QProgressBar* const& bar) : m_bar(bar) {}
    ~ProgressHidden()
    {
        if (m_bar)
            m_bar->hide();
    }
    ProgressHidden(const ProgressHidden&) = delete;
    ProgressHidden& operator=(const ProgressHidden&) = delete;

private:
    QProgressBar* const& m_bar;
};

// A name read from a file may hold NULs or other control bytes (a single-kit
// file's name runs into the kit image); the caption shows them as blanks.
QString printable(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    }
    return out;
}

} // namespace

Window1::ReadRoad Window1::readRoad(const QString& fileName, const QByteArray& firstBytes, qint64 size)
{
    const QString end = fileName.right(4).toLower();
    if (end == QLatin1String(".syx") || end == QLatin1String(".td1"))
        return ReadRoad::SysEx;
    if (end == QLatin1String(".td0"))
        return ReadRoad::Backup;
    if (end == QLatin1String(".td9"))
        return ReadRoad::TD9;
    if (end == QLatin1String(".tdm"))
        return ReadRoad::TDM;
    // By content: a dump starts with a Roland SysEx header; a backup without
    // its extension is known by its exact length only.
    if (!firstBytes.isEmpty() && static_cast<quint8>(firstBytes.at(0)) == 0xF0) {
        if (firstBytes.size() > 1 && static_cast<quint8>(firstBytes.at(1)) == 0x41)
            return ReadRoad::SysEx;
        return ReadRoad::Unrecognized;
    }
    if (size == kBareBackupSize)
        return ReadRoad::Backup;
    return ReadRoad::Unrecognized;
}

const FileType& Window1::openFileType(const QString& model)
{
    if (oneOf(model, {"TD-10", "TD-10EXP"}))
        return FileTypes::TD10();
    if (oneOf(model, {"TD-20", "TD-20EXP", "TD-12"}))
        return FileTypes::TD20();
    if (oneOf(model, {"TD-8"}))
        return FileTypes::TD8();
    if (oneOf(model, {"TD-9", "TD-9v2"}))
        return FileTypes::TD9();
    if (oneOf(model, {"TD-30", "TD-15", "TD-11", "TD-50", "TD-25", "TD-17"}))
        return FileTypes::Td0();
    return FileTypes::syx();
}

void Window1::OpenFromFile()
{
    if (isBusy())
        return;
    const QString file = m_prompts.openFileName(QStringLiteral("Open"), startFolder(workDirectory),
                                                FileTypes::filterFor({&openFileType(ModuleSelection->currentText())}));
    repaint();
    loadFile(file);
}

void Window1::letEventsRun()
{
    // A repaint after each of a hundred kits would take longer than the read
    // itself: the window is brought up to date at the first kit and then a
    // few times a second.
    constexpr qint64 kRepaintIntervalMs = 40;
    if (m_repaintClock.isValid() && m_repaintClock.elapsed() < kRepaintIntervalMs)
        return;
    OldKitList->viewport()->update();
    // Only repaints and the like: clicks and keys wait until the read is over.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_repaintClock.restart();
}

void Window1::showReadProgress(double done)
{
    constexpr int kSteps = 1000;
    if (!m_readProgress) {
        m_readProgress = new QProgressBar(statusBar());
        m_readProgress->setObjectName(QStringLiteral("readProgress"));
        m_readProgress->setRange(0, kSteps);
        m_readProgress->setTextVisible(false);
        // As tall as the status line already is: the lists above keep their
        // place while it shows.
        m_readProgress->setMaximumHeight(statusBar()->sizeHint().height());
        statusBar()->addPermanentWidget(m_readProgress);
    }
    m_readProgress->setValue(static_cast<int>(done * kSteps));
    m_readProgress->show();
    letEventsRun();
}

void Window1::loadFile(const QString& file)
{
    if (file.isEmpty() || isBusy())
        return;
    const BusyScope busy(m_busy);

    QFile f(file);
    const bool opened = f.open(QIODevice::ReadOnly);
    const QFileInfo info(file);
    const QString lastFolder = workDirectory;
    // Remembered also for a file that then cannot be opened.
    workDirectory = info.absolutePath();
    QString shownName = info.fileName();
    if (!opened) {
        m_prompts.showMessage(QStringLiteral("Cannot Open File: ") + shownName);
        return;
    }
    if (f.size() > FileBounds::kMaxFileBytes) {
        m_prompts.showMessage(FileBounds::fileTooLargeMessage(shownName));
        return;
    }

    // Source kits changed since they were loaded are in no file: the read
    // replaces them only once the user agrees, and Cancel leaves the window
    // as it was. Asked once a file was chosen and found readable, so that
    // no question comes for an Open dialog cancelled or a file that cannot
    // be read.
    if (!askToDropEditedSourceKits(QStringLiteral("open ") + shownName, QStringLiteral("Open Anyway"))) {
        workDirectory = lastFolder;
        return;
    }

    // A read refused for holding too many kits leaves the source list as it was.
    const SourceState kept = keepSource();
    m_readRefused = false;

    clearOldKits(KitClips::Keep);
    OldKitList->repaint();
    m_shownName = shownName;

    const ReadRoad road = readRoad(info.fileName(), f.peek(2), f.size());
    const QByteArray data = road == ReadRoad::Unrecognized ? QByteArray() : f.readAll();
    f.close();

    switch (road) {
    case ReadRoad::SysEx:
        // Kits left out by the user's answers were found: the box says so.
        if (loadSysex(data) && OldKitList->rows().rowCount() == 0)
            m_prompts.showMessage(m_everyKitLeftOut ? BulkDump::everyKitLeftOutMessage(shownName)
                                                    : BulkDump::noKitsMessage(shownName));
        break;
    case ReadRoad::Backup:
        shownName += QStringLiteral(" (") + loadTD0(data) + QStringLiteral(")");
        break;
    case ReadRoad::TD9:
        shownName += QStringLiteral(" (") + loadTD9(data) + QStringLiteral(")");
        break;
    case ReadRoad::TDM:
        // As for a SysEx file: kits were found, the answers left them out.
        m_everyKitLeftOut = false;
        if (!loadTDM8(data) && m_everyKitLeftOut)
            m_prompts.showMessage(BulkDump::everyKitLeftOutMessage(shownName));
        break;
    case ReadRoad::Unrecognized:
        m_prompts.showMessage(QStringLiteral("Sorry, ") + shownName + QStringLiteral(" is not a recognized file type"));
        break;
    }
    m_shownName.clear();
    if (m_readRefused) {
        restoreSource(kept);
        return;
    }
    OldLib->setTitle(KitRows::sourceCaption(OldKitList->rows(), printable(shownName)));
}

Window1::SourceState Window1::keepSource() const
{
    SourceState s;
    for (int r = 0; r < OldKitList->rows().rowCount(); ++r)
        s.rows << OldKitList->rows().row(r);
    s.title = OldLib->title();
    s.sourceType = sourceType;
    s.instrClip = instrClip;
    s.kitClip = kitClip;
    s.td0Clip = td0Clip;
    return s;
}

void Window1::restoreSource(const SourceState& s)
{
    KitRowModel& rows = OldKitList->rows();
    rows.clear();
    for (const KitRow& row : s.rows)
        rows.insertRow(rows.rowCount(), row);
    OldLib->setTitle(s.title);
    sourceType = s.sourceType;
    instrClip = s.instrClip;
    kitClip = s.kitClip;
    td0Clip = s.td0Clip;
}

bool Window1::loadSysex(const QByteArray& data)
{
    m_readRefused = false;
    m_repaintClock.invalidate();   // the first kit shows at once
    BulkDump::ReadSettings settings;
    settings.destType = destType;
    settings.sourceType = sourceType;
    settings.kitBaseAddress = static_cast<int>(kitBaseAddress);
    settings.kitAlternateBaseAddress = static_cast<int>(kitAlternateBaseAddress);
    settings.shownName = m_shownName;
    BulkDump::Hooks hooks;
    hooks.processEvents = [this] { letEventsRun(); };
    hooks.progress = [this](double done) { showReadProgress(done); };
    const ProgressHidden hidden(m_readProgress);
    // Read for a dialog, the questions come up over it and give the
    // keyboard back to it themselves.
    UserPrompts& asking = m_readingPrompts ? *m_readingPrompts : m_prompts;
    if (!m_readingPrompts) {
        hooks.focusMainWindow = [this] {
            raise();
            activateWindow();
        };
    }
    listOps();  // the pad-map dialog is in place for a conversion
    const BusyScope busy(m_busy);
    const BulkDump::Result r = BulkDump::loadSysex(data, settings, OldKitList->rows(), asking, hooks);
    m_everyKitLeftOut = r.everyKitLeftOut();
    if (r.tooManyKits) {
        m_readRefused = true;
        return false;
    }
    sourceType = r.sourceType;
    return !r.checked || r.validated;
}

QString Window1::loadTD0(const QByteArray& data)
{
    m_repaintClock.invalidate();   // the first kit shows at once
    BackupReader::Settings settings;
    settings.destType = destType;
    settings.blankKit = blankKit;
    settings.shownName = m_shownName;
    BackupReader::Hooks hooks;
    hooks.processEvents = [this] { letEventsRun(); };
    hooks.offerConversion = [this](const QString& source, const QString& dest) {
        return BulkDump::cnvrtDialog(source, dest, m_prompts, [this] {
            raise();
            activateWindow();
        });
    };
    listOps();
    const BusyScope busy(m_busy);
    const BackupReader::Result r = BackupReader::loadTD0(data, settings, OldKitList->rows(), m_prompts, hooks);
    if (!r.sourceType.isEmpty())
        sourceType = r.sourceType;
    return r.backupName;
}

QString Window1::loadTD9(const QByteArray& data)
{
    m_repaintClock.invalidate();   // the first kit shows at once
    TD9Reader::Settings settings;
    settings.destType = destType;
    settings.maxKitCount = maxKitCount;
    settings.blankKit = blankKit;
    settings.shownName = m_shownName;
    const BusyScope busy(m_busy);
    const TD9Reader::Result r =
        TD9Reader::loadTD9(data, settings, OldKitList->rows(), m_prompts, [this] { letEventsRun(); });
    return r.backupName;
}

bool Window1::loadTDM8(const QByteArray& data)
{
    m_readRefused = false;
    m_repaintClock.invalidate();   // the first kit shows at once
    Tdm::Hooks hooks;
    hooks.processEvents = [this] { letEventsRun(); };
    hooks.refused = [this] { m_readRefused = true; };
    hooks.everyKitLeftOut = [this] { m_everyKitLeftOut = true; };
    hooks.progress = [this](double done) { showReadProgress(done); };
    const ProgressHidden hidden(m_readProgress);
    const BusyScope busy(m_busy);
    // The TD-8 check reads the module pop-up, as the text dump's own rule says.
    return Tdm::loadTDM8(data, ModuleSelection->currentText(), OldKitList->rows(), m_prompts, hooks, m_shownName);
}
