// Opening and closing the main window: the preferences, the remembered
// model, a document parked before the window was ready, the save question
// at the close, the Escape key and dropped files.

#include "mainwindow/Window1.h"

#include "library/UserPrompts.h"
#include "editors/EditingCycle.h"
#include "formats/KitPackets.h"
#include "formats/LibraryWriter.h"
#include "library/KitRows.h"
#include "library/KitRowModel.h"
#include "kits/FileTypes.h"
#include "kits/Functions.h"
#include "kits/KitText.h"
#include "library/RowFunctions.h"
#include "formats/ModuleSettings.h"
#include "kits/drumUtilities.h"
#include "mainwindow/Preferences.h"
#include "widgets/WindowPlacement.h"
#include "widgets/ReadStopPanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QSaveFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

void Window1::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (m_opened)
        return;
    Event_Open();
    // Placed at the width the remembered model gave it, before it appears
    // (a shown window takes a new size only when the window system answers).
    WindowPlacement::place(this, nullptr, size().expandedTo(minimumSizeHint()));
}

void Window1::Event_Open()
{
    if (m_opened)
        return;
    m_opened = true;
    workDirectory.clear();
    MidiInDevice.clear();
    MidiOutDevice.clear();
    const int index = readPreferences();
    selectModuleEntry(index);
    // One common look for every bevel button.
    for (QToolButton* b : findChildren<QToolButton*>())
        b->setAutoRaise(false);
    drumUtilities::state().erasePadPattern = false;
    m_app.mainWindowInitialized = true;
    if (!m_app.launchDoc.isEmpty()) {
        // Shown on screen first: a question the reader asks must not stand
        // over a window that is not there yet.
        const QString doc = m_app.launchDoc;
        if (isVisible())
            QTimer::singleShot(0, this, [this, doc] { loadFile(doc); });
        else
            loadFile(doc);
    }
    setAcceptDrops(true);
}

int Window1::readPreferences()
{
    Preferences p;
    p.midiInDevice = MidiInDevice;
    p.midiOutDevice = MidiOutDevice;
    p.midiIMDelay = m_app.midiInterMessageDelay;
    p.defaultBackupFile = defaultBackupFile;
    p.pasteMap = pasteMap;
    QString text;
    if (readPreferencesFile(preferencesFolder(), &text))
        parsePreferences(text, ModuleSettingsTable::moduleMenu(), p);
    MidiInDevice = p.midiInDevice;
    MidiOutDevice = p.midiOutDevice;
    m_app.midiInterMessageDelay = p.midiIMDelay;
    defaultBackupFile = p.defaultBackupFile;
    pasteMap = p.pasteMap;
    return p.moduleIndex;
}

void Window1::writePreferences()
{
    Preferences p;
    p.midiInDevice = MidiInDevice;
    p.midiOutDevice = MidiOutDevice;
    p.midiIMDelay = m_app.midiInterMessageDelay;
    p.defaultBackupFile = defaultBackupFile;
    p.pasteMap = pasteMap;
    // Nothing is reported when the file cannot be written.
    writePreferencesFile(preferencesFolder(), formatPreferences(ModuleSelection->currentText(), p, padNames.size()));
}

bool Window1::askToSaveNewLibrary(const QString& beforeWhat)
{
    // A name still being typed belongs to the library that is about to be
    // saved or left: closing by shortcut or picking a model ends no typing.
    commitListEdits();
    // Nothing to lose when the library is empty or as it was last saved or
    // opened. A save to a listing or an export leaves the kits in no file
    // that opens again: the question then comes again.
    while (NewKitList->rows().rowCount() > 0 && newLibraryChanged()) {
        const int kits = Functions::folderCount(NewKitList->rows());
        const int answer = m_prompts.askWithExplanationAndLook(
            QStringLiteral("The New Library list contains ") + KitText::counted(kits, QStringLiteral("kit"))
                + QStringLiteral(".  Do you want to save the new library before ") + beforeWhat
                + QStringLiteral("?"),
            QStringLiteral("If you don't save, your changes will be lost."),
            {QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel")}, PromptLook::caution());
        // Cancel (Escape), a box dismissed without an answer and a save that
        // did not happen all keep the library and what was about to replace it.
        if (answer == 1)
            return true;
        if (answer != 0 || !SaveToFile())
            return false;
    }
    return true;
}

namespace {

// The kits of a New Library that is as it was last saved: those are in a
// file. A library changed since (or never saved) holds none for sure.
QList<QByteArray> savedKits(const KitRowModel& library, bool changedSinceSaved)
{
    QList<QByteArray> kits;
    if (changedSinceSaved)
        return kits;
    for (int r = 0; r < library.rowCount(); ++r) {
        if (library.depth(r) == 0 && library.isKitRow(r) && library.kitAt(r))
            kits << EditingCycle::kitState(*library.kitAt(r));
    }
    return kits;
}

} // namespace

QString Window1::editedSourceKitsText() const
{
    const KitRowModel& rows = OldKitList->rows();
    // An edited kit copied into the New Library as it is, and saved there, is
    // what the question's own advice asks for: it is no longer at stake.
    const QList<QByteArray> saved = savedKits(NewKitList->rows(), newLibraryChanged());
    // A box names a few kits; many more would not fit on the screen.
    constexpr int kNamed = 10;
    QStringList named;
    int kits = 0;
    int ordinal = 0;
    for (int r = 0; r < rows.rowCount(); ++r) {
        if (rows.depth(r) != 0 || !rows.isKitRow(r))
            continue;
        ++ordinal;
        if (!rows.isEditedKit(rows.kitAt(r)) || saved.contains(EditingCycle::kitState(*rows.kitAt(r))))
            continue;
        if (++kits > kNamed)
            continue;
        // The number the list shows; a row without one is named by its place.
        const qint64 number = Functions::parseLeadingNumber(rows.cell(r, 2));
        named << KitPackets::kitText(static_cast<int>(number > 0 ? number : ordinal), rows.cell(r, 0).trimmed());
    }
    if (kits == 0)
        return QString();
    QString text;
    if (kits > kNamed) {
        text = named.join(QStringLiteral(", ")) + QStringLiteral(" and ") + KitText::grouped(kits - kNamed)
            + QStringLiteral(" more");
    } else {
        text = named.takeLast();
        if (!named.isEmpty())
            text = named.join(QStringLiteral(", ")) + QStringLiteral(" and ") + text;
    }
    return QStringLiteral("In the source list, ") + text
        + (kits == 1 ? QStringLiteral(" was changed and is not in any file.")
                     : QStringLiteral(" were changed and are not in any file."));
}

bool Window1::askToDropEditedSourceKits(const QString& toDo, const QString& confirm, UserPrompts* over)
{
    const QString kits = editedSourceKitsText();
    if (kits.isEmpty())
        return true;
    // Cancel first: Return and Escape alike keep the kits and everything
    // the road would have changed.
    UserPrompts& prompts = over ? *over : m_prompts;
    const int answer = prompts.askWithExplanationAndLook(
        kits + QStringLiteral("  Do you want to ") + toDo + QStringLiteral(" anyway?"),
        QStringLiteral("To keep the changes, copy the kits to the New Library and save it."),
        {QStringLiteral("Cancel"), confirm}, PromptLook::caution());
    return answer == 1;
}

void Window1::sourceListReceived(const QByteArray& bytes)
{
    m_receivedBytes = bytes;
    // The caption says where the kits are: in no file.
    OldLib->setTitle(KitRows::sourceCaption(OldKitList->rows(), QStringLiteral("received, not saved")));
}

bool Window1::askToSaveReceivedKits(const QString& beforeWhat, UserPrompts* over)
{
    if (m_receivedBytes.isEmpty())
        return true;
    UserPrompts& prompts = over ? *over : m_prompts;
    const int kits = Functions::folderCount(OldKitList->rows());
    const int answer = prompts.askWithExplanationAndLook(
        QStringLiteral("The Source Library holds ") + KitText::counted(kits, QStringLiteral("kit"))
            + QStringLiteral(" received from the module, which are in no file.  Do you want to save them before ")
            + beforeWhat + QStringLiteral("?"),
        QStringLiteral("Save writes the received data to a Sysex file. If you don't save, they will be lost."),
        {QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel")}, PromptLook::caution());
    // Cancel (Escape), a box dismissed and a save that did not happen all
    // keep the kits and what was about to replace them.
    if (answer == 1)
        return true;
    return answer == 0 && saveReceivedKits(prompts);
}

bool Window1::saveReceivedKits(UserPrompts& prompts)
{
    const QString filter = FileTypes::filterFor({&FileTypes::syx()});
    QString selected;
    QString path = prompts.saveFileName(QString(), startFolder(workDirectory), QString(), filter, &selected);
    if (path.isEmpty())
        return false;
    path = LibraryWriter::withChosenExtension(path, selected.isEmpty() ? filter : selected);
    const QFileInfo info(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_receivedBytes) != m_receivedBytes.size() || !file.commit()) {
        // The kits stay in no file: nothing goes on.
        prompts.showMessage(QStringLiteral("Cannot Save File: ") + info.fileName());
        return false;
    }
    workDirectory = info.absolutePath();
    m_receivedBytes.clear();
    OldLib->setTitle(KitRows::sourceCaption(OldKitList->rows(), info.fileName()));
    return true;
}

bool Window1::Event_Close()
{
    if (!askToDropEditedSourceKits(QStringLiteral("close"), QStringLiteral("Close Anyway"))
        || !askToSaveReceivedKits(QStringLiteral("closing"))
        || !askToSaveNewLibrary(QStringLiteral("closing")))
        return false;
    writePreferences();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        QWidget* w = windows[i];
        if (w != this && w->isVisible())
            w->close();
    }
    return true;
}

void Window1::closeEvent(QCloseEvent* e)
{
    // Not while a file is being read into the lists: the close box stops
    // the read, and the window closes once it is over (ReadScope). A close
    // asked by code waits for no read.
    if (isBusy()) {
        if (e->spontaneous() && m_activePanel)
            m_activePanel->requestStop(m_readQuits ? ReadStopPanel::Stop::Quit : ReadStopPanel::Stop::Cancel);
        e->ignore();
        return;
    }
    if (Event_Close())
        e->accept();
    else
        e->ignore();
}

void Window1::keyPressEvent(QKeyEvent* e)
{
    // A key no control has taken; Escape closes the window. No key counts as
    // handled here. An Escape typed to stop a read that has just ended (or
    // that reached the window past the read's panel) was meant for the read:
    // it closes nothing.
    constexpr qint64 kReadKeyMs = 1000;
    const bool forRead = isBusy() || (m_readEnded.isValid() && m_readEnded.elapsed() < kReadKeyMs);
    if (e->key() == Qt::Key_Escape && !forRead)
        close();
    QMainWindow::keyPressEvent(e);
}

namespace {

// The first dropped item's file, or empty.
QString firstDroppedFile(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls() || mime->urls().isEmpty())
        return QString();
    const QUrl url = mime->urls().first();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

} // namespace

void Window1::dragEnterEvent(QDragEnterEvent* e)
{
    const QString file = firstDroppedFile(e->mimeData());
    if (!file.isEmpty() && FileTypes::isDocument(file))
        e->acceptProposedAction();
    else
        e->ignore();
}

void Window1::dropEvent(QDropEvent* e)
{
    const QString file = firstDroppedFile(e->mimeData());
    if (file.isEmpty() || !FileTypes::isDocument(file)) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    // Read once the drop is over: the reader's questions run their own
    // event loop, which must not run while the window system still waits
    // for the drop to finish.
    QMetaObject::invokeMethod(this, [this, file] { Event_DropObject(file); }, Qt::QueuedConnection);
}

void Window1::Event_DropObject(const QString& file)
{
    if (!file.isEmpty())
        loadFile(file);
}
