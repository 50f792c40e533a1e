// Opening library files into the source list: the Open dialog, the choice
// of reader by the file's bytes (FileKinds), and the source group's caption.
// The readers themselves work on bytes and the row model (src/formats).

#include "mainwindow/Window1.h"

#include "formats/BackupReader.h"
#include "formats/BulkDumpReader.h"
#include "formats/FileKinds.h"
#include "library/KitRows.h"
#include "formats/TD9Reader.h"
#include "formats/TdmReader.h"
#include "library/UserPrompts.h"
#include "kits/FileBounds.h"
#include "kits/FileTypes.h"
#include "kits/drumUtilities.h"
#include "mainwindow/UndoHistory.h"
#include "widgets/ReadStopPanel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeySequence>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <QStatusBar>

namespace {

bool oneOf(const QString& model, std::initializer_list<const char*> names)
{
    for (const char* n : names) {
        if (model.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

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

// A read in progress: user input held back but what stops the read, and
// the read's progress with its Cancel shown. Scopes nest (a file's read runs
// its reader's); the outermost begins and ends the read. A read stopped for
// Quit closes the window once it is over, with the questions a close asks;
// a read begun with `quits` false takes Quit as its Cancel.
class Window1::ReadScope {
public:
    explicit ReadScope(Window1& w, const QString& caption = QString(), QWidget* over = nullptr, bool quits = true)
        : m_w(w)
    {
        if (m_w.m_busy++ > 0)
            return;
        m_w.m_readStopped = false;
        m_w.m_readQuits = quits;
        if (over) {
            // At the foot of the dialog the read is made for: that is where
            // the keyboard is, the main window being held by the dialog. A
            // window of its own, it takes its clicks while the dialog waits
            // disabled for the read.
            m_own = new ReadStopPanel(over);
            m_own->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
            m_own->setAttribute(Qt::WA_ShowWithoutActivating);
            m_own->setEnabled(true);
            const int h = m_own->sizeHint().height();
            m_own->setGeometry(QRect(over->mapToGlobal(QPoint(0, over->height() - h)), QSize(over->width(), h)));
            m_w.m_activePanel = m_own;
        } else {
            m_w.m_activePanel = m_w.readPanel();
            // What the status line said of an earlier read is over.
            m_w.statusBar()->clearMessage();
        }
        const QString name = m_w.m_shownName.isEmpty() ? QString() : QStringLiteral(" ") + m_w.m_shownName;
        QList<QWidget*> passes;
        QList<QKeySequence> quitKeys;
        if (!over && quits) {
            // The File menu's Quit, its keys and the close box end the program
            // during a read too: the read stops first.
            passes << m_w.menu;
            if (const QAction* quit = m_w.menu->item(QStringLiteral("FileQuit")))
                quitKeys = quit->shortcuts();
        }
        m_w.m_activePanel->begin(caption.isEmpty() ? QStringLiteral("Reading") + name : caption, passes, quitKeys);
    }
    ~ReadScope()
    {
        if (--m_w.m_busy > 0)
            return;
        ReadStopPanel* panel = m_w.m_activePanel;
        const bool quit = panel->stop() == ReadStopPanel::Stop::Quit;
        panel->end();
        m_w.m_activePanel = nullptr;
        m_w.m_readQuits = true;
        // A key typed for the read may still be on its way (Escape).
        m_w.m_readEnded.start();
        delete m_own;
        // What came in during the read is taken in by the history now.
        m_w.showHistory();
        if (quit)
            QTimer::singleShot(0, &m_w, [w = &m_w] { w->close(); });
    }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    Window1& m_w;
    ReadStopPanel* m_own = nullptr;
};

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
    // User input too: the read's panel lets through only what stops the read
    // and refuses the rest (ReadStopPanel). Until nothing is left, a few
    // milliseconds at most: a click's press and release, or a key and what
    // it posts, are taken at one stop rather than a stop apart.
    constexpr int kEventsMs = 5;
    QCoreApplication::processEvents(QEventLoop::AllEvents, kEventsMs);
    m_repaintClock.restart();
}

ReadStopPanel* Window1::readPanel()
{
    if (!m_readPanel) {
        m_readPanel = new ReadStopPanel(statusBar());
        // As tall as the status line already is: the lists above keep their
        // place while it shows.
        m_readPanel->setMaximumHeight(std::max(statusBar()->sizeHint().height(), m_readPanel->sizeHint().height()));
        statusBar()->addPermanentWidget(m_readPanel, 1);
        m_readPanel->hide();
    }
    return m_readPanel;
}

QProgressBar* Window1::readProgress() const { return m_readPanel ? m_readPanel->bar() : nullptr; }

bool Window1::readStopRequested() const { return m_activePanel && m_activePanel->stopRequested(); }

void Window1::showReadProgress(double done)
{
    if (m_activePanel)
        m_activePanel->setDone(done);
    letEventsRun();
}

void Window1::loadFile(const QString& file)
{
    if (file.isEmpty() || isBusy())
        return;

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

    // The bytes say which reader takes the file; one named for a kind its
    // bytes are not is refused before anything is asked or emptied.
    const QByteArray data = f.readAll();
    f.close();
    const FileKinds::Choice road = FileKinds::readerFor(shownName, data);
    if (road.reader == FileKinds::Reader::None) {
        m_prompts.showMessage(road.refusal);
        return;
    }

    // Source kits changed since they were loaded are in no file: the read
    // replaces them only once the user agrees, and Cancel leaves the window
    // as it was. Asked once a file was chosen and found readable, so that
    // no question comes for an Open dialog cancelled or a file that cannot
    // be read.
    if (!askToDropEditedSourceKits(QStringLiteral("open ") + shownName, QStringLiteral("Open Anyway"))
        || !askToSaveReceivedKits(QStringLiteral("opening ") + shownName)) {
        workDirectory = lastFolder;
        return;
    }

    m_shownName = shownName;

    // A read refused for holding too many kits, or stopped, leaves the
    // source list as it was.
    const bool kept = replaceSourceList(QStringLiteral("Reading ") + shownName, nullptr, [&] {
        switch (road.reader) {
        case FileKinds::Reader::SysEx:
            // Kits left out by the user's answers were found: the box says so.
            if (loadSysex(data) && OldKitList->rows().rowCount() == 0 && !readStopRequested())
                m_prompts.showMessage(m_everyKitLeftOut ? BulkDump::everyKitLeftOutMessage(shownName)
                                                        : BulkDump::noKitsMessage(shownName));
            break;
        case FileKinds::Reader::Backup:
            shownName += QStringLiteral(" (") + loadTD0(data) + QStringLiteral(")");
            break;
        case FileKinds::Reader::TD9:
            shownName += QStringLiteral(" (") + loadTD9(data) + QStringLiteral(")");
            break;
        case FileKinds::Reader::TDM:
            // As for a SysEx file: kits were found, the answers left them out.
            m_everyKitLeftOut = false;
            if (!loadTDM8(data) && m_everyKitLeftOut && !readStopRequested())
                m_prompts.showMessage(BulkDump::everyKitLeftOutMessage(shownName));
            break;
        case FileKinds::Reader::None:
            break;
        }
        return true;
    });
    m_shownName.clear();
    if (kept)
        OldLib->setTitle(KitRows::sourceCaption(OldKitList->rows(), printable(shownName)));
    else if (m_readStopped)
        statusBar()->showMessage(QStringLiteral("Reading ") + printable(info.fileName())
                                 + QStringLiteral(" was cancelled: the lists are as they were."));
}

bool Window1::replaceSourceList(const QString& caption, QWidget* over, const std::function<bool()>& read,
                                bool quitEnds)
{
    // Whatever roads did before is the history's before the read begins:
    // what the read puts back is then what the history saw.
    showHistory();
    const ReadScope scope(*this, caption, over, quitEnds);
    const SourceState kept = keepSource();
    m_readRefused = false;
    emptySourceList(KitClips::Keep);
    OldKitList->repaint();
    const bool wanted = read();
    m_readStopped = readStopRequested();
    if (wanted && !m_readRefused && !m_readStopped) {
        m_history->sourceListReplaced();
        return true;
    }
    restoreSource(kept);
    m_history->sourceListPutBack();
    return false;
}

Window1::SourceState Window1::keepSource() const
{
    SourceState s;
    for (int r = 0; r < OldKitList->rows().rowCount(); ++r)
        s.rows << OldKitList->rows().row(r);
    s.numberedFrom = OldKitList->rows().numberedFrom();
    s.title = OldLib->title();
    s.sourceType = sourceType;
    s.instrClip = instrClip;
    s.kitClip = kitClip;
    s.td0Clip = td0Clip;
    s.lastSelected = lastSelectedList;
    s.received = m_receivedBytes;
    return s;
}

void Window1::restoreSource(const SourceState& s)
{
    OldKitList->rows().resetRows(QVector<KitRow>(s.rows.begin(), s.rows.end()));
    if (s.numberedFrom >= 0)
        OldKitList->rows().numberKitsFrom(2, s.numberedFrom);
    OldLib->setTitle(s.title);
    lastSelectedList = s.lastSelected;
    sourceType = s.sourceType;
    instrClip = s.instrClip;
    kitClip = s.kitClip;
    td0Clip = s.td0Clip;
    m_receivedBytes = s.received;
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
    hooks.stop = [this] { return readStopRequested(); };
    hooks.focusMainWindow = [this] {
        raise();
        activateWindow();
    };
    listOps();  // the pad-map dialog is in place for a conversion
    const ReadScope busy(*this);
    const BulkDump::Result r = BulkDump::loadSysex(data, settings, OldKitList->rows(), m_prompts, hooks);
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
    const ReadScope busy(*this);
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
    const ReadScope busy(*this);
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
    hooks.stop = [this] { return readStopRequested(); };
    const ReadScope busy(*this);
    // The TD-8 check reads the module pop-up, as the text dump's own rule says.
    return Tdm::loadTDM8(data, ModuleSelection->currentText(), OldKitList->rows(), m_prompts, hooks, m_shownName);
}
