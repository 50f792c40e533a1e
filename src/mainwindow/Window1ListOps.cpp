// The main window's work on the two kit lists: expanding kits, clicks and
// selection, dragging in the new library, copying into it, numbering,
// renaming and changing instruments, and the toolbar's list buttons. The
// operations themselves are KitListOps, on the row models; this file hands
// them the window's settings and turns their results into widget changes.
//
// The toolbar buttons that act through the list controls (cut, copy, paste,
// delete selection, swap, edit) run the list's own Edit-menu handler of that
// name; a list control that binds none makes the button do nothing.

#include "mainwindow/Window1.h"

#include "editors/KitEditors.h"
#include "library/UserPrompts.h"
#include "kits/drumUtilities.h"
#include "widgets/CopyListboxes.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolButton>

namespace {

// How long the status line says why a command did nothing.
constexpr int kStatusMilliseconds = 15000;

QAbstractItemView::SelectionMode viewMode(KitListOps::SelectionMode m)
{
    return m == KitListOps::SelectionMode::Single ? QAbstractItemView::SingleSelection
                                                  : QAbstractItemView::ExtendedSelection;
}

} // namespace

void Window1::wireListOps()
{
    m_convertKits = std::make_unique<wndConvertKits>(&m_prompts, this);
    drumUtilities::state().padMapChooser = m_convertKits.get();

    // The list operations build the child rows of both lists when a row is
    // expanded; they replace the expand handlers set with the other controls.
    m_listOps = std::make_unique<KitListOps>(OldKitList->rows(), NewKitList->rows(), m_prompts);
    ListHooks& h = m_listOps->hooks;
    h.updateNewGroup = [this] { UpdateNewGroup(); };
    h.setKitNumberField = [this](const QString& text) {
        const QSignalBlocker block(kitNumber);
        kitNumber->setText(text);
    };
    h.cutToClip = [this] { return NewKitList->menuHandlers().run(QStringLiteral("EditCut")); };
    h.copyToClip = [this](bool newLibrary) {
        return (newLibrary ? NewKitList : OldKitList)->menuHandlers().run(QStringLiteral("EditCopy"));
    };
    h.pasteFromClip = [this] { return NewKitList->menuHandlers().run(QStringLiteral("EditPaste")); };
    h.deleteSelection = [this] { NewKitList->menuHandlers().run(QStringLiteral("EditDeleteSelection")); };
    h.clearNewKits = [this] {
        clearNewKits();
        kitNumber_TextChange();
    };
    h.swapHeadRim = [this] { return NewKitList->menuHandlers().run(QStringLiteral("EditSwapHeadandRim")); };
    h.editKits = [this](bool newLibrary) {
        (newLibrary ? NewKitList : OldKitList)->menuHandlers().run(QStringLiteral("EditKit"));
    };

    // The Edit commands of the lists work on the clipboard and the paste map
    // that this window holds.
    m_listControls = std::make_unique<ListControls>(OldKitList->rows(), NewKitList->rows(),
                                                    ListClipboard{kitClip, instrClip, td0Clip}, pasteMap);
    ListControlHooks& c = m_listControls->hooks;
    c.moduleName = [this] { return ModuleSelection->currentText(); };
    c.padNames = [this] { return padNames; };
    c.firstKitText = [this] { return firstKitText(); };
    c.editButtonEnabled = [this] { return bvlEditCosm->isEnabled(); };
    c.clickedColumn = [this] { return listOps().clickedColumn(); };
    c.updateNewGroup = [this] { UpdateNewGroup(); };
    c.clearNewKits = [this] { clearNewKits(); };
    c.confirmDeleteAll = [this] { return KitListOps::confirmDeleteAll(m_prompts, NewKitList->rows()); };
    c.confirmDelete = [this](bool setupRow, const QList<int>& kitRows, bool forPads) {
        return KitListOps::confirmDelete(m_prompts, NewKitList->rows(), setupRow, kitRows, forPads);
    };
    c.confirmReplaceKit = [this](int kitRow) {
        return kitClip && KitListOps::confirmReplaceKit(m_prompts, NewKitList->rows(), kitRow, *kitClip);
    };
    c.showStatus = [this](const QString& text) { statusBar()->showMessage(text, kStatusMilliseconds); };
    m_listControls->kitEditorLauncher = this;
    for (KitListView* list : {OldKitList, NewKitList}) {
        auto* control = static_cast<CopyListboxBase*>(list);
        control->setMenuContext(menu, this, &m_app);
        control->bindControls(*m_listControls);
    }
}

bool Window1::editKits(KitListView* list)
{
    if (list != OldKitList && list != NewKitList)
        return false;
    return m_listControls->editKits(list == NewKitList ? ListControls::Which::New : ListControls::Which::Source);
}

bool Window1::openEditor(const QString& model, KitRowModel& list, int row)
{
    // Typing still going on (a contextual Edit takes no focus either) ends
    // now, and not once the editor has copied the kits: its OK numbers them
    // from the first kit number in effect and brings back every kit it
    // copied.
    commitListEdits();
    EditorContext context;
    context.modelName = model;
    context.moduleID = moduleID;
    context.kitBaseAddress = static_cast<int>(kitBaseAddress);
    context.maxKitCount = static_cast<int>(maxKitCount);
    context.kitNameLen = static_cast<int>(kitNameLen);
    context.firstKitNumberText = firstKitText();
    context.prompts = &m_prompts;
    context.dialogs = m_dialogs;
    // Every kit the OK writes back is one step.
    context.okAsOneStep = [this](const std::function<void()>& ok) {
        asStep(QStringLiteral("Edit Kits"), [&ok] {
            ok();
            return true;
        });
    };
    return KitEditors::openKitEditor(context, list, row, this);
}

KitListOps& Window1::listOps()
{
    ListSettings& s = m_listOps->settings;
    s.destType = destType;
    s.sourceType = sourceType;
    s.maxKitCount = maxKitCount;
    s.kitNameLen = kitNameLen;
    s.padNames = padNames;
    s.pasteMap = pasteMap;
    s.blankKit = blankKit;
    s.kitNumberText = firstKitText();
    // A test or another owner may have put its own chooser in place.
    if (!drumUtilities::state().padMapChooser)
        drumUtilities::state().padMapChooser = m_convertKits.get();
    syncLastSelected();
    return *m_listOps;
}

void Window1::syncLastSelected()
{
    // Emptying a list forgets it as the list worked in last.
    if (lastSelectedList != OldKitList)
        m_listOps->listCleared(KitListOps::ListId::Source);
    if (lastSelectedList != NewKitList)
        m_listOps->listCleared(KitListOps::ListId::New);
}

void Window1::applySelectionModes()
{
    OldKitList->setSelectionMode(viewMode(m_listOps->oldSelectionMode()));
    NewKitList->setSelectionMode(viewMode(m_listOps->newSelectionMode()));
}

void Window1::openCellEditor(const std::optional<KitListOps::CellEdit>& edit)
{
    if (edit)
        NewKitList->editCell(edit->row, edit->column, edit->maxLength);
}

QString Window1::deleteSelectionCaption() const
{
    const QAction* a = menu->item(QStringLiteral("EditDeleteSelection"));
    return a ? a->text() : QStringLiteral("De&lete Selection");
}

QString Window1::deleteAllCaption() const
{
    const QAction* a = menu->item(QStringLiteral("EditDeleteAll"));
    return a ? a->text() : QStringLiteral("&Delete All");
}

// --- expanding and collapsing ---------------------------------------------------------

// The list operations build the child rows as the row model expands a row;
// these open a row as a click on its triangle does.
void Window1::OldKitList_ExpandRow(int row) { OldKitList->rows().setExpanded(row, true); }
void Window1::NewKitList_ExpandRow(int row) { NewKitList->rows().setExpanded(row, true); }
// The pad rows go with their selection when the row model removes them.
void Window1::OldKitList_CollapseRow(int row) { (void)row; }
void Window1::NewKitList_CollapseRow(int row) { (void)row; }

// --- clicks and selection -------------------------------------------------------------

bool Window1::OldKitList_CellClick(int row, int column, int x, int y)
{
    (void)column; (void)x; (void)y;
    // A contextual click leaves the selection mode as it is.
    listOps().oldKitListCellClick(row, OldKitList->lastClickContextual());
    lastSelectedList = OldKitList;
    applySelectionModes();
    return false;
}

bool Window1::NewKitList_CellClick(int row, int column, int x, int y)
{
    (void)x; (void)y;
    listOps().newKitListCellClick(row, column, NewKitList->lastClickContextual());
    lastSelectedList = NewKitList;
    applySelectionModes();
    return false;
}

// The list operations follow the new library's selection themselves (they
// collapse selected kit rows as the selection changes). A selection made
// from the keyboard makes the list the one worked in, as a click does.
void Window1::NewKitList_Change()
{
    if (NewKitList->hasFocus()) {
        lastSelectedList = NewKitList;
        listOps().listWorkedIn(KitListOps::ListId::New);
    }
}

void Window1::OldKitList_Change()
{
    if (OldKitList->hasFocus()) {
        lastSelectedList = OldKitList;
        listOps().listWorkedIn(KitListOps::ListId::Source);
    }
}

// Like every toolbar button, these leave the keyboard focus where it was, so
// that the Edit keys still reach the list the user was working in.
void Window1::bvlSelectAllNewKits1_Action()
{
    listOps().selectAllOld();
    lastSelectedList = OldKitList;
}

void Window1::bvlSelectAllNewKits_Action()
{
    listOps().selectAllNew();
    lastSelectedList = NewKitList;
}

void Window1::bvlSelectNoneNewKits_Action()
{
    listOps().selectNoneNew();
}

// --- dragging -------------------------------------------------------------------------

bool Window1::NewKitList_DragRow(int row)
{
    KitListOps& ops = listOps();
    return ops.newRowReorderEnabled() && ops.newKitListDragRow(row);
}

bool Window1::NewKitList_DragReorderRows(int newPosition, int parentRow)
{
    return asStep(QStringLiteral("Move"),
                  [&] { return listOps().newKitListDragReorderRows(newPosition, parentRow); });
}

// --- copying and numbering --------------------------------------------------------------

void Window1::CopyButton_Action()
{
    if (isBusy())
        return;
    const int what = whatToCopy->currentIndex();
    asStep(what >= 2 ? QStringLiteral("Blank Kit") : QStringLiteral("Add"), [&] {
        listOps().copyButtonAction(what);
        return true;
    });
    // A cancelled pad-map dialog hands the focus back to the window.
    activateWindow();
}

QString Window1::firstKitText() const
{
    // Text the user is still typing is no number yet: until the editing
    // ends, the number last applied stays in effect.
    if (kitNumber->isModified() && m_listOps)
        return m_listOps->settings.kitNumberText;
    return kitNumber->text();
}

void Window1::kitNumber_TextChange()
{
    // The question the handler may ask takes the focus from the field, which
    // ends its editing once more.
    if (m_applyingKitNumber)
        return;
    m_applyingKitNumber = true;
    asStep(QStringLiteral("Renumber"), [this] {
        const QString typed = kitNumber->text();
        listOps().kitNumberTextChange(typed);
        kitNumber->setModified(false);
        return true;
    });
    m_applyingKitNumber = false;
    // Before a model is selected the list operations leave the caption alone.
    UpdateNewGroup();
}

// --- renaming and instruments ---------------------------------------------------------------

// A double-click on a pad row changes its instrument; on a kit row it only
// opens the name for typing.
void Window1::NewKitList_DoubleClick()
{
    asStep(QStringLiteral("Change Instrument"), [this] {
        openCellEditor(listOps().newKitListDoubleClick());
        return true;
    });
}

void Window1::NewKitList_CellAction(int row, int column)
{
    asStep(QStringLiteral("Rename"), [&] {
        listOps().newKitListCellAction(row, column, NewKitList->rows().cell(row, column));
        return true;
    });
}

void Window1::changeInstrument(KitListView* list)
{
    if (list == NewKitList)
        listOps().changeInstrument();
}

// --- toolbar list buttons -------------------------------------------------------------------

void Window1::DeleteButton_Action() { listOps().deleteButtonAction(); }
void Window1::bvlCut_Action() { listOps().bvlCutAction(); }
void Window1::bvlCopy_Action() { listOps().bvlCopyAction(); }
void Window1::bvlPaste_Action() { listOps().bvlPasteAction(); }

// The rows of the Delete button are put in as it is pressed.
void Window1::bvlDelete_MouseDown()
{
    QMenu* m = bvlDelete->menu();
    m->clear();
    for (const QString& row : listOps().bvlDeleteMenuRows(deleteSelectionCaption(), deleteAllCaption()))
        m->addAction(row);
}

void Window1::bvlDelete_Action(int menuValue)
{
    const QList<QAction*> rows = bvlDelete->menu()->actions();
    // A press reported without a row at the menu's value ends quietly.
    if (menuValue < 0 || menuValue >= rows.size())
        return;
    const QString chosen = rows[menuValue]->text();
    asStep(QString(chosen).remove(QLatin1Char('&')), [&] {
        listOps().bvlDeleteAction(chosen, deleteSelectionCaption(), deleteAllCaption());
        return true;
    });
}

void Window1::bvlEditCosm_Action() { listOps().bvlEditAction(); }
void Window1::bvlSwapRim_Action() { listOps().bvlSwapRimAction(); }
