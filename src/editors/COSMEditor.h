#pragma once
// The kit editor of the TD-20, TD-20EXP and TD-12: "Edit COSM Parameters".
// It edits clones of every kit of one list, pad by pad on the head or the
// rim side: instruments, head tuning and the COSM parameters; renames kits;
// moves pad records by dragging rows; copies, pastes and swaps pad records
// through an instrument clipboard of its own; and sends the kit on show.

#include "editors/EditorWindow.h"
#include "editors/ParameterGrid.h"

class KitRowModel;
class ParameterGridView;
class StepArrows;
class gen2DrumKit;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;

class COSMEditor : public EditorWindow {
    Q_OBJECT
public:
    explicit COSMEditor(const EditorContext& context, QWidget* parent = nullptr);
    ~COSMEditor() override;

    // Prepares the editor on `list`, showing the kit of `row` first; false
    // (and the editor closed) when the list holds no kit.
    bool initKit(KitRowModel& list, int row);

    // Refills the grid for the heads (true) or the rims.
    void updateParams(bool head);
    void copyInstrument(int row);
    // mode 0 whole pad, 1 head only, 2 rim only.
    void pasteInstrument(int row, int mode);
    void SwapHead_Rim(int row);

    // The context menu's items for the recorded cell, in order, and its action.
    struct ContextItem {
        QString text;
        bool enabled;
    };
    QList<ContextItem> contextMenuItems() const;
    void contextMenuAction(const QString& text);
    // Recomputes the Edit menu's enabling (run before the menu shows and
    // whenever the selection or the clipboard changes).
    void Event_EnableMenuItems();

    // --- what tests and the dispatch look at ---------------------------------
    ParameterGrid& grid() { return m_grid; }
    DrumKitPtr kitToEdit() const { return m_cycle.kitToEdit(); }
    const QByteArray& instrClipboard() const { return m_instrClipboard; }
    bool headSide() const;
    // The content area's height fitted to the rows (the window adds its menu bar).
    int fittedHeight() const { return m_fittedHeight; }

    QPushButton* closeEditor = nullptr;
    QComboBox* kitSelector = nullptr;
    StepArrows* nextkit = nullptr;
    QRadioButton* rdoBtnHead = nullptr;
    QRadioButton* rdoBtnRim = nullptr;
    QPushButton* midiBtn = nullptr;
    ParameterGridView* instrList = nullptr;
    QPushButton* cancelEditor = nullptr;
    QLineEdit* editKitName = nullptr;
    QLabel* StaticText1 = nullptr;
    QMenuBar* COSMMenu = nullptr;
    QMenu* COSMEditMenu = nullptr;
    QAction* COSMEditCopy = nullptr;
    QAction* COSMEditPaste = nullptr;
    QAction* COSMEditPasteHead = nullptr;
    QAction* COSMEditPasteRim = nullptr;
    QAction* COSMEditSwapHeadRim = nullptr;

protected:
    QPushButton* cancelButton() const override { return cancelEditor; }
    void resizeEvent(QResizeEvent* event) override;

private:
    ParameterGrid m_grid;
    QWidget* m_content = nullptr;
    QByteArray m_instrClipboard;
    bool m_ignoreListChange = false;
    int m_fittedHeight = 0;

    gen2DrumKit* kit() const;
    void createControls();
    void createMenu();
    void layoutControls();
    void showKit();
    void refresh();

    void closeEditor_Action();
    void cancelEditor_Action();
    void kitSelector_Change(int index);
    void nextkit_Up();
    void nextkit_Down();
    void editKitName_TextChange(const QString& text);
    void midiBtn_Action();
    void runOnSelectedRow(const std::function<void(int)>& action);
};
