// The main window's menu commands, its menu enabling, and the toolbar Open
// and Save buttons (Save enabled as File > Save is).

#include "mainwindow/Window1.h"

#include "library/UserPrompts.h"
#include "kits/FileTypes.h"
#include "kits/Functions.h"
#include "library/RowFunctions.h"
#include "mainwindow/UndoHistory.h"
#include "widgets/ReadStopPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QStandardPaths>
#include <QToolButton>

namespace {

bool isModel(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

} // namespace

void mainWindowMenuRules(const MainWindowMenuInputs& in, MenuState& state)
{
    if (in.newRowCount > 0) {
        state.set(QStringLiteral("FileSave"), true);
        // Single-kit files are written from the setup row of a backup.
        const bool singleKitModel = isModel(in.destType, "TD-17") || isModel(in.destType, "TD-50");
        state.set(QStringLiteral("FileSaveIndividualKits"), singleKitModel && in.newRow0HasSetup);
    }
    state.set(QStringLiteral("EditUndo"), in.canUndo);
    state.set(QStringLiteral("EditRedo"), in.canRedo);
    // The paste items paste into the list that has the keyboard: with the
    // keyboard in First Kit # or a pop-up nothing would take the paste.
    if (!in.listHasKeyboard) {
        for (const char* name : {"EditPaste", "EditPasteSpecial", "EditPasteHead", "EditPasteRim"})
            state.set(QLatin1String(name), false);
    }
    if (in.sendMidiEnabled) {
        state.set(QStringLiteral("MIDISendSysex"), true);
        state.set(QStringLiteral("MIDIGetSysex"), true);
        if (in.sendAllKits >= 0)
            state.set(QStringLiteral("MIDISendAll"), in.sendAllKits > 0);
        else if (in.newKitRows > 0 || in.sourceKitRows > 0)
            state.set(QStringLiteral("MIDISendAll"), true);
        // The list's rules know its selected row; a list with no selected
        // kit has nothing to send whatever its row.
        if (in.sendSelectedKits == 0)
            state.set(QStringLiteral("MIDISendKit"), false);
    } else {
        state.set(QStringLiteral("MIDISendAll"), false);
        state.set(QStringLiteral("MIDISendKit"), false);
        state.set(QStringLiteral("MIDISendSysex"), false);
        state.set(QStringLiteral("MIDIGetSysex"), false);
    }
}

void Window1::AddMenuHandlers()
{
    m_handlers.bind(QStringLiteral("FileSave"), [this] { return _FileSave_Action(); });
    m_handlers.bind(QStringLiteral("MIDISendKit"), [this] { return _MIDISendKit_Action(); });
    m_handlers.bind(QStringLiteral("MIDISendAll"), [this] { return _MIDISendAll_Action(); });
    m_handlers.bind(QStringLiteral("FileOpen"), [this] { return _FileOpen_Action(); });
    m_handlers.bind(QStringLiteral("FileSplitBulkDump"), [this] { return _FileSplitBulkDump_Action(); });
    m_handlers.bind(QStringLiteral("EditChangeInstrument"), [this] { return _EditChangeInstrument_Action(); });
    m_handlers.bind(QStringLiteral("EditRename"), [this] { return _EditRename_Action(); });
    m_handlers.bind(QStringLiteral("filesaveIndividualKits"), [this] { return _filesaveIndividualKits_Action(); });
}

void Window1::Event_EnableMenuItems(MenuState& state)
{
    const KitRowModel& newRows = NewKitList->rows();
    MainWindowMenuInputs in;
    in.newRowCount = newRows.rowCount();
    in.newKitRows = Functions::folderCount(newRows);
    in.newRow0HasSetup = newRows.rowCount() > 0 && newRows.cellTag(0, 1).isSet();
    in.sourceKitRows = Functions::folderCount(OldKitList->rows());
    in.destType = destType;
    in.sendMidiEnabled = bvlSendMidi->isEnabled();
    const bool typing = !typingStep().isEmpty();
    in.canUndo = typing || m_history->canUndo();
    in.canRedo = !typing && m_history->canRedo();
    in.listHasKeyboard = focusedList() != nullptr;
    const KitListView* selectedFrom = sendingList(false);
    in.sendSelectedKits = selectedFrom ? Functions::SelectedFolderCount(selectedFrom->rows()) : 0;
    const KitListView* allFrom = sendingList(true);
    in.sendAllKits = allFrom ? Functions::folderCount(allFrom->rows()) : 0;
    mainWindowMenuRules(in, state);
}

KitListView* Window1::sendingList(bool all) const
{
    if (KitListView* list = focusedList())
        return list;
    if (lastSelectedList == NewKitList || lastSelectedList == OldKitList)
        return lastSelectedList;
    if (!all)
        return nullptr;
    if (Functions::folderCount(OldKitList->rows()) > 0)
        return OldKitList;
    return NewKitList;
}

KitListView* Window1::focusedList() const
{
    // The window's own focus widget: the one that has the keyboard focus
    // while the window is active.
    for (QWidget* w = focusWidget(); w; w = w->parentWidget()) {
        if (w == OldKitList || w == NewKitList)
            return static_cast<KitListView*>(w);
    }
    return nullptr;
}

void Window1::updateMenuEnabling()
{
    // Auto-enable flags, then the focused list's rules, then the window's:
    // the window's rules come last so that the MIDI items stay off for the
    // models without MIDI transfer whatever the lists say.
    showHistory();
    if (isBusy()) {
        // During a read only Quit is taken (it stops the read first).
        MenuState quitOnly;
        for (const MenuItemDef& def : menuTable())
            quitOnly.set(def.name, def.kind == MenuItemDef::Quit);
        menu->applyState(quitOnly);
        return;
    }
    MenuState state = MenuState::fromAutoEnable();
    if (KitListView* list = focusedList()) {
        list->enableMenuItems(state);
    } else {
        // Rename and Change Instrument are the window's own and act on the
        // New Library's selected row wherever the keyboard is: they are on
        // where that row takes them, as with the New Library focused.
        MenuState newLibrary = state;
        NewKitList->enableMenuItems(newLibrary);
        for (const char* name : {"EditRename", "EditChangeInstrument"})
            state.set(QLatin1String(name), newLibrary.isEnabled(QLatin1String(name)));
    }
    Event_EnableMenuItems(state);
    // An item that no one along the chain answers would do nothing when
    // chosen: with the keyboard in First Kit # or a pop-up, Delete All,
    // Select All and the other list commands have no list to act on.
    switchOffUnanswered(state, commandChain());
    menu->applyState(state);
}

QVector<MenuCommandTarget*> Window1::commandChain()
{
    // The focused list, then this window while it is the active one, then
    // the application.
    QWidget* active = QApplication::activeWindow();
    MenuCommandTarget* window = (active == nullptr || active == this) ? this : nullptr;
    return {focusedList(), window, &m_app};
}

void Window1::updateSaveButton()
{
    // It runs at every row the New Library gains or loses (expanding a kit
    // adds a row per pad), so only File > Save's own input is gathered, not
    // everything the menus' enabling counts.
    MainWindowMenuInputs in;
    in.newRowCount = NewKitList->rows().rowCount();
    MenuState state;
    mainWindowMenuRules(in, state);
    bvlSaveFile->setEnabled(state.isEnabled(QStringLiteral("FileSave")));
}

bool Window1::chooseMenuItem(const QString& name)
{
    if (name.compare(QLatin1String("FileQuit"), Qt::CaseInsensitive) == 0) {
        if (isBusy()) {
            if (m_activePanel)
                m_activePanel->requestStop(m_readQuits ? ReadStopPanel::Stop::Quit : ReadStopPanel::Stop::Cancel);
        } else {
            close();
        }
        return true;
    }
    // Nothing else runs on a list half read.
    if (isBusy())
        return true;
    // Undo and Redo end the typing themselves: it may be the step they take.
    if (name.compare(QLatin1String("EditUndo"), Qt::CaseInsensitive) != 0
        && name.compare(QLatin1String("EditRedo"), Qt::CaseInsensitive) != 0)
        commitListEdits();
    return dispatchMenuItem(name, commandChain());
}

void Window1::commitListEdits()
{
    for (KitListView* list : {OldKitList, NewKitList})
        list->commitOpenEdit();
    // A first kit number still being typed is applied too, with its question
    // of kits that no longer fit, before anything saves, numbers or sends.
    if (kitNumber->isModified())
        kitNumber_TextChange();
}

QString Window1::startFolder(const QString& dir)
{
    if (dir.isEmpty())
        return QString();
    if (QDir(dir).exists())
        return dir;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

bool Window1::_FileSave_Action()
{
    SaveToFile();
    return true;
}

bool Window1::_FileOpen_Action()
{
    OpenFromFile();
    return true;
}

bool Window1::_FileSplitBulkDump_Action()
{
    // A dump is split by its bytes whatever its name (a .td1 file, a name
    // without an extension): the dialog lists every file, and a file the
    // main window's refusal sent the user here with shows at once.
    const QString file = m_prompts.openFileName(QStringLiteral("Split Bulk Dump"), startFolder(workDirectory),
                                                QStringLiteral("All Files (*);;")
                                                    + FileTypes::filterFor({&FileTypes::syx()}));
    m_dialogs->splitBulkDump(file);
    return true;
}

bool Window1::_EditChangeInstrument_Action()
{
    changeInstrument(NewKitList);
    return true;
}

bool Window1::_EditRename_Action()
{
    openCellEditor(listOps().editRenameAction());
    return true;
}

bool Window1::_filesaveIndividualKits_Action()
{
    SaveIndividualKits();
    return true;
}

void Window1::bvlOpenFile_MouseDown()
{
    QMenu* m = bvlOpenFile->menu();
    if (!m)
        return;
    m->clear();
    m->addAction(QStringLiteral("File From Computer"));
    m->addAction(QStringLiteral("MIDI From Module"));
}

void Window1::bvlOpenFile_Action(int menuValue)
{
    if (!bvlOpenFileHasMenu()) {
        OpenFromFile();
        return;
    }
    if (menuValue == 0) {
        OpenFromFile();
    } else if (menuValue == 1) {
        m_dialogs->receiveSysex(false, this);
        activateWindow();
    }
}

void Window1::bvlSaveFile_Action() { SaveToFile(); }
