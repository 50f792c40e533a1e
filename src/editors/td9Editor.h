#pragma once
// The kit editor of the TD-9 and TD-9v2: "TD9 Pad Editor". It edits clones
// of every kit of one list, one kit at a time, on three tabs: the pads'
// instruments and their parameters ("Instruments"), the mixer and ambience
// settings ("Control Room") and the MIDI notes ("MIDI"), with the kit's name
// and comment above them. TD-9 kits do not travel over MIDI: no Send.
// Every grid keeps its own click state, so a click waiting in one grid is
// never served by another.

#include "editors/EditorWindow.h"
#include "editors/KitControls.h"
#include "editors/ParameterGrid.h"

#include <memory>
#include <vector>

class KitRowModel;
class ParameterGridView;
class PopupComboBox;
class td9DrumKit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class td9Editor : public EditorWindow {
    Q_OBJECT
public:
    explicit td9Editor(const EditorContext& context, QWidget* parent = nullptr);
    ~td9Editor() override;

    // Prepares the editor on `list`, showing the kit of `row` first; false
    // (and the editor closed) when the list holds no kit.
    bool initInstrument(KitRowModel& list, int row);

    // The refills of the three tabs from the kit on show.
    void updateParams();
    void updateControlRoom();
    void updateMIDINotes();

    // --- what tests and the dispatch look at ------------------------------------
    ParameterGrid& instruments() { return m_instruments; }
    ParameterGrid& mix() { return m_mix; }
    ParameterGrid& notes() { return m_notes; }
    DrumKitPtr kitToEdit() const { return m_cycle.kitToEdit(); }
    // The span of the Control Room controls, top of "Room:" to the bottom of
    // "XStk Thresh:", that the window's height never goes below.
    int controlRoomSpan() const;

    // Frame.
    PopupComboBox* kitSelector = nullptr;
    StepArrows* nextkit = nullptr;
    QLabel* StaticText1 = nullptr;
    QLineEdit* editKitName = nullptr;
    QLabel* StaticText2 = nullptr;
    QLineEdit* editKitSubtitle = nullptr;
    QTabWidget* TabPanel1 = nullptr;
    ParameterGridView* editView = nullptr;
    ParameterGridView* editVolumes = nullptr;
    ParameterGridView* editMIDINotes = nullptr;
    QPushButton* pbtnOkay = nullptr;
    QPushButton* pbtnCancel = nullptr;

    // Control Room.
    PopupComboBox* PopupRoomType = nullptr;
    PopupComboBox* PopupRoomSize = nullptr;
    PopupComboBox* PopupWallType = nullptr;
    PopupComboBox* PopupMicPosition = nullptr;
    PopupComboBox* PopupEQLoFreq = nullptr;
    PopupComboBox* PopupEQHiFreq = nullptr;
    PopupComboBox* PopupXStickSwitch = nullptr;
    QRadioButton* radioEQ[2] = {nullptr, nullptr};
    QLineEdit* editRoomShape = nullptr;
    QLineEdit* editStudioLevel = nullptr;
    QLineEdit* editMasterVolume = nullptr;
    QLineEdit* editHHPedalVol = nullptr;
    QLineEdit* editEQLoGain = nullptr;
    QLineEdit* editEQHiGain = nullptr;
    QLineEdit* editXStickVol = nullptr;
    QLineEdit* editXStickThresh = nullptr;
    StepArrows* UpDownRoomShape = nullptr;
    StepArrows* UpDownStudioLevel = nullptr;
    StepArrows* UpDownMasterVol = nullptr;
    StepArrows* UpDownHHPedal = nullptr;
    StepArrows* UpDownEQLoGain = nullptr;
    StepArrows* UpDownEQHiGain = nullptr;
    StepArrows* UpDownXStickVol = nullptr;
    StepArrows* UpDownXStickThresh = nullptr;
    QLabel* StaticTextTop = nullptr;
    QLabel* StaticTextBottom = nullptr;

protected:
    QPushButton* cancelButton() const override { return pbtnCancel; }
    void resizeEvent(QResizeEvent* event) override;

private:
    ParameterGrid m_instruments;
    ParameterGrid m_mix;
    ParameterGrid m_notes;
    std::vector<ChoiceControl*> m_choices;
    std::vector<NumberControl*> m_levels;
    QWidget* m_pages[3] = {nullptr, nullptr, nullptr};
    bool m_ignoreListChange = false;

    td9DrumKit* kit() const;
    void createFrame();
    void createControlRoom(QWidget* page);
    void layoutControls();
    void layoutPages();
    void showKit();
    void refreshAll();

    void pbtnOkay_Action();
    void pbtnCancel_Action();
    void kitSelector_Change(int index);
    void nextkit_Up();
    void nextkit_Down();
    void editKitName_TextChange(const QString& text);
    void editKitSubtitle_TextChange(const QString& text);
};
