#pragma once
// The kit editor of the TD-3: "TD3 Pad Editor". It edits clones of every kit
// of one list: the nine pads' instruments, volumes and MIDI notes on the
// head and the rim, their panning, and the kit's ambience; moves pad records
// by dragging rows; and sends the kit on show. Kits are not renamed here.

#include "editors/EditorWindow.h"
#include "editors/ParameterGrid.h"

class KitRowModel;
class ParameterGridView;
class PopupComboBox;
class StepArrows;
class td3DrumKit;
class QPushButton;

class td3Editor : public EditorWindow {
    Q_OBJECT
public:
    explicit td3Editor(const EditorContext& context, QWidget* parent = nullptr);
    ~td3Editor() override;

    // Prepares the editor on `list`, showing the kit of `row` (or of the
    // nearest kit row above it) first; false, with the editor closed and the
    // list untouched, when the list holds no kit row or a kit of another model.
    bool initInstrument(KitRowModel& list, int row);

    // Refills the grid and the ambience from the kit on show.
    void updateParams();

    // --- what tests and the dispatch look at ---------------------------------
    ParameterGrid& grid() { return m_grid; }
    td3DrumKit* kitToEdit() const;
    int fittedHeight() const { return m_fittedHeight; }

    QPushButton* pbtnCancel = nullptr;
    ParameterGridView* editView = nullptr;
    QPushButton* pbtnOkay = nullptr;
    QPushButton* midiBtn = nullptr;
    PopupComboBox* kitSelector = nullptr;
    PopupComboBox* ambience = nullptr;
    StepArrows* nextkit = nullptr;

protected:
    QPushButton* cancelButton() const override { return pbtnCancel; }
    void resizeEvent(QResizeEvent* event) override;

private:
    ParameterGrid m_grid;
    QWidget* m_content = nullptr;
    int m_fittedHeight = 0;

    void createControls();
    void layoutControls();
    void showKit();

    void pbtnOkay_Action();
    void pbtnCancel_Action();
    void midiBtn_Action();
    void kitSelector_Change(int index);
    void ambience_Change(int index);
    void nextkit_Up();
    void nextkit_Down();
};
