// The main window's work on the two kit lists: expanding kits, clicks,
// copying into the new library, the toolbar list buttons. Most of it comes
// later; these handlers are bound to their controls already.

#include "mainwindow/Window1.h"

#include <QMenu>
#include <QToolButton>

void Window1::OldKitList_ExpandRow(int row) { (void)row; }

bool Window1::OldKitList_CellClick(int row, int column, int x, int y)
{
    (void)row; (void)column; (void)x; (void)y;
    lastSelectedList = OldKitList;
    return false;
}

void Window1::OldKitList_CollapseRow(int row) { (void)row; }
void Window1::CopyButton_Action() {}

void Window1::bvlSelectAllNewKits1_Action()
{
    OldKitList->rows().selectAll();
    lastSelectedList = OldKitList;
}

void Window1::NewKitList_DoubleClick() {}

bool Window1::NewKitList_CellKeyDown(int row, int column, int key)
{
    (void)row; (void)column; (void)key;
    return false;
}

void Window1::NewKitList_Change() {}
void Window1::NewKitList_ExpandRow(int row) { (void)row; }

bool Window1::NewKitList_DragReorderRows(int newPosition, int parentRow)
{
    (void)newPosition; (void)parentRow;
    return false;
}

bool Window1::NewKitList_DragRow(int row)
{
    (void)row;
    return true;
}

bool Window1::NewKitList_CellClick(int row, int column, int x, int y)
{
    (void)row; (void)column; (void)x; (void)y;
    lastSelectedList = NewKitList;
    return false;
}

void Window1::NewKitList_CollapseRow(int row) { (void)row; }
void Window1::NewKitList_CellAction(int row, int column) { (void)row; (void)column; }

void Window1::bvlSelectAllNewKits_Action()
{
    NewKitList->rows().selectAll();
    lastSelectedList = NewKitList;
}

void Window1::bvlSelectNoneNewKits_Action() { NewKitList->rows().selectNone(); }
void Window1::DeleteButton_Action() {}
void Window1::kitNumber_TextChange() { UpdateNewGroup(); }
void Window1::bvlCut_Action() {}
void Window1::bvlCopy_Action() {}
void Window1::bvlPaste_Action() {}

// The rows of the Delete button are put in as it is pressed.
void Window1::bvlDelete_MouseDown() { bvlDelete->menu()->clear(); }
void Window1::bvlDelete_Action(int menuValue) { (void)menuValue; }
void Window1::bvlEditCosm_Action() {}
void Window1::bvlSwapRim_Action() {}
void Window1::changeInstrument(KitListView* list) { (void)list; }
void Window1::RenameSelectedKit(KitListView* list) { (void)list; }
void Window1::ShowBackupNameInstructions() {}
