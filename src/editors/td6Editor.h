#pragma once
// The kit editor of the TD-6 and TD-8 ("TD-6 Pad Editor", "TD-8 Pad
// Editor"). It edits clones of every kit of one list: the pad grid
// (instruments, pitch, decay, level, ambience send, pan; on the TD-8 the
// COSM settings), the MIDI grid, and the kit-wide studio, EQ and other
// settings; renames kits (8 characters); moves pad records by dragging rows;
// sends the kit on show; and rebuilds the list on OK.
//
// The window is laid out for the TD-6 and switches to the TD-8 layout when
// opened on a TD-8 kit: 950 wide, 15 pad-grid columns, wider group boxes and
// the TD-8-only settings enabled (a TD-6 kit shows them disabled).

#include "editors/EditorWindow.h"
#include "editors/ParameterGrid.h"

class ChoiceControl;
class KitRowModel;
class NumberControl;
class ParameterGridView;
class PopupComboBox;
class StepArrows;
class gen1DrumKit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class td6Editor : public EditorWindow {
    Q_OBJECT
public:
    explicit td6Editor(const EditorContext& context, QWidget* parent = nullptr);
    ~td6Editor() override;

    // Prepares the editor on `list`, showing the kit of `row` (or of the
    // nearest kit row above it) first; false, and the editor closed, when
    // the list holds no kit.
    bool initInstrument(KitRowModel& list, int row);

    // Refill the pad grid, the kit-wide settings and the MIDI grid.
    void updateParams();
    void updateKitCommon();
    void updateMIDI();

    // --- what tests and the dispatch look at ---------------------------------
    ParameterGrid& padGrid() { return m_padGrid; }
    ParameterGrid& midiGrid() { return m_midiGrid; }
    DrumKitPtr kitToEdit() const { return m_cycle.kitToEdit(); }
    bool isTD8() const { return m_isTD8; }
    int rimIndex() const { return m_rimIndex; }
    // The twelve controls only a TD-8 kit has.
    QList<QWidget*> td8OnlyControls() const;

    QTabWidget* TabPanel1 = nullptr;
    ParameterGridView* editView = nullptr;
    ParameterGridView* editMIDI = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QPushButton* pbtnCancel = nullptr;
    QPushButton* pbtnOkay = nullptr;
    QPushButton* midiBtn = nullptr;
    PopupComboBox* kitSelector = nullptr;
    StepArrows* nextkit = nullptr;
    QLabel* StaticText1 = nullptr;
    QLineEdit* editKitName = nullptr;

    // "Studio Settings"
    StepArrows* UpDownStudioLevel = nullptr;
    QLineEdit* editStudioLevel = nullptr;
    QLabel* StaticText4 = nullptr;
    PopupComboBox* PopupRoomType = nullptr;
    QLabel* StaticText5 = nullptr;
    QLabel* StaticText8 = nullptr;
    PopupComboBox* PopupRoomSize = nullptr;
    PopupComboBox* PopupWallType = nullptr;
    QLabel* StaticText7 = nullptr;
    QFrame* Separator2 = nullptr;
    QLabel* StaticText14 = nullptr;
    QFrame* Separator3 = nullptr;
    QLabel* TD8StaticText3 = nullptr;
    QLineEdit* editGroupSendKit = nullptr;
    QLineEdit* editGroupSendOther = nullptr;
    QLineEdit* editGroupSendPerc = nullptr;
    QLabel* TD8StaticText5 = nullptr;
    QLabel* TD8StaticText4 = nullptr;

    // "EQ Settings"
    QRadioButton* radioEQ[2] = {nullptr, nullptr};
    StepArrows* UpDownEQHiGain = nullptr;
    QLineEdit* editEQHiGain = nullptr;
    QLabel* StaticText9 = nullptr;
    StepArrows* UpDownEQLoGain = nullptr;
    QLineEdit* editEQLoGain = nullptr;
    QLabel* StaticText10 = nullptr;
    QLabel* TD8StaticText2 = nullptr;
    PopupComboBox* PopupEQLoFreq = nullptr;
    QLabel* StaticText12 = nullptr;
    QLabel* StaticText13 = nullptr;
    PopupComboBox* PopupEQHiFreq = nullptr;
    QFrame* Separator1 = nullptr;

    // "Other Settings"
    StepArrows* UpDownHHPedal = nullptr;
    QLineEdit* editHHPedalVol = nullptr;
    QLabel* StaticText2 = nullptr;
    StepArrows* UpDownMasterVol = nullptr;
    QLineEdit* editMasterVolume = nullptr;
    QLabel* StaticText3 = nullptr;
    StepArrows* UpDownPedalPitch = nullptr;
    QLineEdit* editPedalPitch = nullptr;
    QLabel* StaticText11 = nullptr;
    QLabel* TD8StaticText1 = nullptr;
    QRadioButton* RadioBrush[2] = {nullptr, nullptr};

protected:
    QPushButton* cancelButton() const override { return pbtnCancel; }
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ParameterGrid m_padGrid;
    ParameterGrid m_midiGrid;
    QWidget* m_content = nullptr;
    bool m_isTD8 = false;
    int m_rimIndex = 0;
    bool m_ignoreListChange = false;
    // Kit-wide controls: those of both modules, and the TD-8's own.
    QList<QObject*> m_common;
    QList<QObject*> m_td8Common;

    gen1DrumKit* kit() const;
    void createControls();
    void createGroupBoxes();
    void bindKitCommon();
    void applyModelLayout();
    void layoutControls();
    void showKit();

    void pbtnOkay_Action();
    void pbtnCancel_Action();
    void kitSelector_Change(int index);
    void nextkit_Up();
    void nextkit_Down();
    void editKitName_TextChange(const QString& text);
    void midiBtn_Action();
};
