/*
 * Shows and edits the kits of a TD-6 or TD-8 list in one window, with two grids and three boxes of
 * kit-wide settings. The constructor builds what both models share; initInstrument then opens the
 * editing cycle, takes the model from the kit on show, completes the layout and fits the window to
 * the rows. Grids and setting controls keep no kit: they ask kit() whenever they read or write, so
 * an edit goes straight into the cycle's kit on show. Moving to another kit runs showKit, which
 * refills every view. The columns, the pad names and the room type control have to be in place
 * before its first call.
 */
#include "editors/td6Editor.h"

#include "editors/EditorLayout.h"
#include "editors/EditorSend.h"
#include "editors/KitControls.h"
#include "editors/ParameterGridView.h"
#include "editors/td6Columns.h"
#include "kits/gen1DrumKit.h"
#include "library/KitRowModel.h"
#include "widgets/NameValidator.h"
#include "widgets/PopupComboBox.h"

#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTabBar>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The size for which the positions in createControls are written; layoutControls works out the
// distances to the right and bottom edges from it.
constexpr int kWidth = 800;
constexpr int kHeight = 455;
constexpr int kMinimumHeight = 275;
// Gives a TD-8 window a width of 950, enough for three boxes of 300 whose last one ends at 940.
constexpr int kTD8Extra = 150;
// The pad grid's top, and what the window keeps below its rows.
constexpr double kGridTop = 225;
constexpr double kBelowRows = 55;
// Used for the name field, for the widest selector entry and as the editing cycle's name width, so
// that the three agree.
constexpr int kNameLength = 8;

EditingCycleOptions cycleOptions()
{
    EditingCycleOptions o;
    o.nameWidth = kNameLength;  // OK keeps no setup row: the list gets its kits only
    return o;
}

} // namespace

td6Editor::td6Editor(const EditorContext& context, QWidget* parent)
    : EditorWindow(context, cycleOptions(), true, parent),
      m_padGrid(m_context.prompts),
      m_midiGrid(m_context.prompts)
{
    setObjectName(QStringLiteral("td6Editor"));
    setWindowTitle(QStringLiteral("TD-6 Pad Editor"));
    m_content = new QWidget(this);
    createControls();
    setMinimumSize(kWidth, kMinimumHeight);
    setMaximumSize(32000, 32000);
    resize(kWidth, kHeight);
    // Qt holds back the resize event of a hidden window until it is shown, so the controls are
    // laid out here by hand.
    layoutControls();
}

td6Editor::~td6Editor()
{
    // The controls go before the grids they show and the cycle they edit.
    qDeleteAll(m_common);
    // The control objects go before the widgets they were made on. Deleting m_content then takes
    // its child widgets along, grid views included, while the grids themselves are members and
    // outlive this body.
    qDeleteAll(m_td8Common);
    delete m_content;
}

// Null when no kit is open or the kit is of another class. Look it up afresh at each use instead
// of keeping the pointer, because the kit on show changes.
gen1DrumKit* td6Editor::kit() const { return dynamic_cast<gen1DrumKit*>(m_cycle.kitToEdit().get()); }

// The controls that updateKitCommon disables for a TD-6, labels together with their fields. The
// list is made from the member pointers at each call, so it holds nothing useful before
// createControls has run.
QList<QWidget*> td6Editor::td8OnlyControls() const
{
    return {RadioBrush[0],  RadioBrush[1],    TD8StaticText1, PopupEQLoFreq,  PopupEQHiFreq,  TD8StaticText2,
            TD8StaticText3, editGroupSendKit, TD8StaticText4, editGroupSendPerc, TD8StaticText5, editGroupSendOther};
}

// --- building --------------------------------------------------------------------

namespace {

// Places a control at its window position; inside a group box the box's
// origin is taken off.
template <typename W>
W* place(W* w, QWidget* parent, const char* name, int x, int y, int width, int height)
{
    w->setParent(parent);
    w->setObjectName(QLatin1String(name));
    QPoint origin;
    if (auto* box = qobject_cast<QGroupBox*>(parent))
        origin = box->pos();
    // A child's geometry is relative to its parent. With GroupBox1 at (10, 45), the room type
    // pop-up given at (68, 67) is set to (58, 22) in the box. The box must already have its
    // position, and moving it later carries its children along.
    w->setGeometry(x - origin.x(), y - origin.y(), width, height);
    return w;
}

QLabel* label(const char* text, Qt::Alignment align = Qt::AlignRight)
{
    auto* l = new QLabel(QLatin1String(text));
    // setAlignment replaces both directions at once, so the vertical part has to be given along
    // with the horizontal one.
    l->setAlignment(align | Qt::AlignVCenter);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

QFrame* separator()
{
    auto* f = new QFrame;
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// A number field: three characters; `digits` takes digits only, `readOnly`
// changes only through its arrows and the fill.
QLineEdit* numberField(bool digits, bool readOnly)
{
    auto* e = new QLineEdit;
    e->setMaxLength(3);
    e->setReadOnly(readOnly);
    // The pattern also accepts no digits at all, so the field can be emptied while typing. The
    // field is the validator's parent and deletes it.
    if (digits)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), e));
    return e;
}

PopupComboBox* popup(const char* items)
{
    // The order of the items counts: a position is what the control reads and stores, for some
    // settings with a shift.
    auto* p = new PopupComboBox;
    p->addItems(QString::fromLatin1(items).split(QLatin1Char(',')));
    return p;
}

QPushButton* button(const char* text)
{
    auto* b = new QPushButton(QLatin1String(text));
    // No button is the default: Return presses none of them.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

// Runs once, before the model is known. What depends on the model waits for applyModelLayout: the
// pad grid's columns, the room type control and the wider boxes.
void td6Editor::createControls()
{
    QWidget* w = m_content;

    TabPanel1 = place(new QTabWidget, w, "TabPanel1", 0, 200, 800, 215);
    TabPanel1->setDocumentMode(true);
    // Makes an empty page without margins, so that the grid view added to its layout fills it.
    // addTab hands the page over to the tab widget.
    auto pageFor = [this](const char* caption) {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        TabPanel1->addTab(page, QLatin1String(caption));
        return page;
    };
    QWidget* instruments = pageFor("Instrument Settings");
    QWidget* midi = pageFor("MIDI And Other Settings");
    editView = new ParameterGridView(m_padGrid);
    editView->setObjectName(QStringLiteral("editView"));
    instruments->layout()->addWidget(editView);
    editMIDI = new ParameterGridView(m_midiGrid);
    editMIDI->setObjectName(QStringLiteral("editMIDI"));
    midi->layout()->addWidget(editMIDI);
    GroupBox1 = place(new QGroupBox(QStringLiteral("Studio Settings")), w, "GroupBox1", 10, 45, 250, 145);
    pbtnCancel = place(button("Cancel"), w, "pbtnCancel", 709, 425, 71, 22);
    pbtnOkay = place(button("OK"), w, "pbtnOkay", 623, 425, 71, 22);
    midiBtn = place(button("Send To TD-6"), w, "midiBtn", 640, 12, 150, 22);
    kitSelector = place(new PopupComboBox, w, "kitSelector", 10, 14, 160, 20);
    nextkit = place(new StepArrows, w, "nextkit", 175, 13, 13, 23);
    StaticText1 = place(label("Name:"), w, "StaticText1", 200, 13, 40, 20);
    editKitName = place(new QLineEdit, w, "editKitName", 244, 13, 100, 20);
    editKitName->setMaxLength(kNameLength);
    // Names are bytes, one per character: printable ASCII only.
    editKitName->setValidator(new NameValidator(editKitName));
    EditorLayout::fitKitFields(this, kitSelector, EditorLayout::widestEntry(m_context.maxKitCount, kNameLength),
                               {editKitName});
    GroupBox3 = place(new QGroupBox(QStringLiteral("Other Settings")), w, "GroupBox3", 540, 45, 250, 145);
    GroupBox2 = place(new QGroupBox(QStringLiteral("EQ Settings")), w, "GroupBox2", 275, 45, 250, 145);
    // Has to follow the placing of all three boxes, because place() takes a box's position off the
    // coordinates of its contents.
    createGroupBoxes();

    // Each call puts its second widget right after its first, so the chain must be built from
    // front to back.
    setTabOrder(TabPanel1, pbtnCancel);
    setTabOrder(pbtnCancel, pbtnOkay);
    setTabOrder(pbtnOkay, midiBtn);
    setTabOrder(midiBtn, kitSelector);
    setTabOrder(kitSelector, editKitName);
    // Then the settings: "Other", "EQ", "Studio", each box's in the order made.
    QWidget* previous = editKitName;
    for (QGroupBox* box : {GroupBox3, GroupBox2, GroupBox1}) {
        // Direct children come in the order they were created, and without the inner widgets of
        // the fields. Labels and separators take no Tab focus, so the test below passes over them.
        for (QWidget* c : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (c->focusPolicy() & Qt::TabFocus) {
                setTabOrder(previous, c);
                previous = c;
            }
        }
    }

    // The grids' columns and edit kinds, over the kit on show; the pad grid
    // gets its columns when the model is known.
    const td6Columns::KitSource source = [this] { return kit(); };
    td6Columns::addPadCommits(m_padGrid, source);
    m_midiGrid.setColumns(td6Columns::midiColumns(source));
    td6Columns::addMIDICommits(m_midiGrid, source);
    // A drag moves whole pad records, MIDI settings included: every view
    // shows the kit afresh after any change in the pad grid.
    m_padGrid.refresh = [this] {
        updateParams();
        updateMIDI();
    };
    // The pad grid shows none of the MIDI fields, so an edit here needs no refill of the other
    // grid.
    m_midiGrid.refresh = [this] { updateMIDI(); };

    // Needs the fields, arrows, pop-ups and radio buttons that createGroupBoxes has just made,
    // since the control objects are built on them.
    bindKitCommon();

    connect(pbtnOkay, &QPushButton::clicked, this, &td6Editor::pbtnOkay_Action);
    connect(pbtnCancel, &QPushButton::clicked, this, &td6Editor::pbtnCancel_Action);
    connect(midiBtn, &QPushButton::clicked, this, &td6Editor::midiBtn_Action);
    connect(kitSelector, &QComboBox::currentIndexChanged, this, &td6Editor::kitSelector_Change);
    // showKit is handed over as the callback for a change of kit, so the selector and the arrows
    // both work through m_nav and need no refill code of their own.
    m_nav.bind(this, kitSelector, [this] { showKit(); });
    connect(nextkit, &StepArrows::up, this, &td6Editor::nextkit_Up);
    connect(nextkit, &StepArrows::down, this, &td6Editor::nextkit_Down);
    connect(editKitName, &QLineEdit::textChanged, this, &td6Editor::editKitName_TextChange);
}

// Positions are given in window coordinates, as for the controls outside the boxes. The order of
// creation within a box is also its Tab order, so moving a line here changes the way the focus
// travels.
void td6Editor::createGroupBoxes()
{
    QWidget* g1 = GroupBox1;
    UpDownStudioLevel = place(new StepArrows, g1, "UpDownStudioLevel", 237, 118, 13, 23);
    editStudioLevel = place(numberField(true, false), g1, "editStudioLevel", 192, 120, 40, 20);
    StaticText4 = place(label("Level:"), g1, "StaticText4", 152, 120, 38, 20);
    // The TD-6's rooms, standing until applyModelLayout makes the room type control with the list
    // of the actual model.
    PopupRoomType = place(popup("OFF,LIVING ROOM,BATH ROOM,STUDIO,GARAGE,LOCKER ROOM,THEATER,CAVE,GYMNASIUM,STADIUM"),
                          g1, "PopupRoomType", 68, 67, 182, 20);
    StaticText5 = place(label("Type:"), g1, "StaticText5", 20, 67, 45, 20);
    StaticText8 = place(label("Size:"), g1, "StaticText8", 20, 120, 45, 20);
    PopupRoomSize = place(popup("SMALL,MEDIUM,LARGE"), g1, "PopupRoomSize", 68, 120, 80, 20);
    PopupWallType = place(popup("WOOD,PLASTER,GLASS"), g1, "PopupWallType", 68, 93, 182, 20);
    StaticText7 = place(label("Wall:"), g1, "StaticText7", 20, 93, 45, 20);
    Separator2 = place(separator(), g1, "Separator2", 20, 141, 30, 20);
    StaticText14 = place(label("Group Send Levels (TD-8)", Qt::AlignHCenter), g1, "StaticText14", 55, 141, 160, 20);
    Separator3 = place(separator(), g1, "Separator3", 220, 141, 30, 20);
    TD8StaticText3 = place(label("Kit:"), g1, "TD8StaticText3", 20, 163, 25, 20);
    // The three group send fields have no arrows, unlike the other number fields, so bindKitCommon
    // passes a null pointer for them.
    editGroupSendKit = place(numberField(false, false), g1, "editGroupSendKit", 47, 163, 40, 20);
    editGroupSendOther = place(numberField(false, false), g1, "editGroupSendOther", 210, 163, 40, 20);
    editGroupSendPerc = place(numberField(false, false), g1, "editGroupSendPerc", 124, 163, 40, 20);
    TD8StaticText5 = place(label("Other:"), g1, "TD8StaticText5", 169, 163, 39, 20);
    TD8StaticText4 = place(label("Perc:"), g1, "TD8StaticText4", 92, 163, 30, 20);

    QWidget* g3 = GroupBox3;
    UpDownHHPedal = place(new StepArrows, g3, "UpDownHHPedal", 772, 99, 13, 23);
    editHHPedalVol = place(numberField(true, false), g3, "editHHPedalVol", 655, 101, 110, 20);
    StaticText2 = place(label("HH Pedal Vol:"), g3, "StaticText2", 571, 101, 82, 20);
    UpDownMasterVol = place(new StepArrows, g3, "UpDownMasterVol", 772, 68, 13, 23);
    editMasterVolume = place(numberField(true, false), g3, "editMasterVolume", 655, 70, 110, 20);
    StaticText3 = place(label("Kit Volume:"), g3, "StaticText3", 571, 70, 82, 20);
    UpDownPedalPitch = place(new StepArrows, g3, "UpDownPedalPitch", 772, 130, 13, 23);
    editPedalPitch = place(numberField(false, true), g3, "editPedalPitch", 655, 132, 110, 20);
    StaticText11 = place(label("Pedal Pitch Range:"), g3, "StaticText11", 545, 132, 108, 20);
    TD8StaticText1 = place(label("Brush Sw (TD-8):"), g3, "TD8StaticText1", 545, 163, 108, 20);
    // The index is the switch's value, 0 for Off and 1 for On. Radio buttons with the same parent
    // exclude each other, so another pair in this box would need a button group.
    RadioBrush[0] = place(new QRadioButton(QStringLiteral("Off")), g3, "RadioBrush0", 657, 163, 50, 20);
    RadioBrush[1] = place(new QRadioButton(QStringLiteral("On")), g3, "RadioBrush1", 715, 163, 50, 20);
    RadioBrush[0]->setChecked(true);

    QWidget* g2 = GroupBox2;
    radioEQ[1] = place(new QRadioButton(QStringLiteral("On")), g2, "radioEQ1", 420, 163, 68, 20);
    radioEQ[0] = place(new QRadioButton(QStringLiteral("Off")), g2, "radioEQ0", 340, 163, 68, 20);
    radioEQ[0]->setChecked(true);
    UpDownEQHiGain = place(new StepArrows, g2, "UpDownEQHiGain", 395, 116, 13, 23);
    editEQHiGain = place(numberField(false, true), g2, "editEQHiGain", 340, 116, 50, 20);
    StaticText9 = place(label("EQ Hi:"), g2, "StaticText9", 285, 116, 50, 20);
    UpDownEQLoGain = place(new StepArrows, g2, "UpDownEQLoGain", 395, 87, 13, 23);
    editEQLoGain = place(numberField(false, true), g2, "editEQLoGain", 340, 89, 50, 20);
    StaticText10 = place(label("EQ Lo:"), g2, "StaticText10", 285, 89, 50, 20);
    TD8StaticText2 = place(label("Freq (TD-8)", Qt::AlignHCenter), g2, "TD8StaticText2", 420, 67, 90, 20);
    PopupEQLoFreq = place(popup("200 Hz,400 Hz"), g2, "PopupEQLoFreq", 420, 89, 90, 20);
    StaticText12 = place(label("EQ Sw:"), g2, "StaticText12", 285, 163, 50, 20);
    StaticText13 = place(label("Gain", Qt::AlignHCenter), g2, "StaticText13", 340, 67, 48, 20);
    PopupEQHiFreq = place(popup("3 kHz,6 kHz"), g2, "PopupEQHiFreq", 420, 116, 90, 20);
    Separator1 = place(separator(), g2, "Separator1", 340, 141, 170, 20);
}

// Ties each setting's widgets to a getter and a setter of the kit class. The member function is
// fixed here, but the kit is looked up at each call, so the controls need binding only once.
void td6Editor::bindKitCommon()
{
    using gen1Fields::Id;
    using Get = qint64 (gen1DrumKit::*)() const;
    using Set = void (gen1DrumKit::*)(qint64);
    auto getter = [this](Get get) {
        // Without a kit the value reads as 0, so a fill at such a time does no harm to the call
        // but shows no kit's value.
        return [this, get]() -> qint64 {
            gen1DrumKit* k = kit();
            return k ? (k->*get)() : 0;
        };
    };
    // The shift is added to what the control hands over, for a setting whose stored values do not
    // begin at 0.
    auto setter = [this](Set set, qint64 shift = 0) {
        return [this, set, shift](qint64 v) {
            if (gen1DrumKit* k = kit())
                (k->*set)(v + shift);
        };
    };
    // A value typed outside a field's range is stored as its limit; a kit's
    // own value outside it shows as stored.
    auto number = [&](QLineEdit* field, StepArrows* arrows, Id id, Get get, Set set) {
        // The range comes from the field's entry in gen1Fields, so this editor repeats no limits.
        // `arrows` may be null, as it is for the group sends.
        return new NumberControl(field, arrows,
                                 NumberDescriptor::forField(gen1Fields::field(id), true, getter(get), setter(set)));
    };
    m_common = {
        number(editStudioLevel, UpDownStudioLevel, Id::StudioLevel, &gen1DrumKit::getAmbLevel,
               &gen1DrumKit::setStudioLevel),
        number(editEQLoGain, UpDownEQLoGain, Id::EQLoGain, &gen1DrumKit::getEQLoGain, &gen1DrumKit::setEQLoGain),
        number(editEQHiGain, UpDownEQHiGain, Id::EQHiGain, &gen1DrumKit::getEQHiGain, &gen1DrumKit::setEQHiGain),
        number(editMasterVolume, UpDownMasterVol, Id::MasterVolume, &gen1DrumKit::getMasterVolume,
               &gen1DrumKit::setMasterVolume),
        number(editHHPedalVol, UpDownHHPedal, Id::HHPedalVolume, &gen1DrumKit::getHHPedalVolume,
               &gen1DrumKit::setHHPedalVolume),
        number(editPedalPitch, UpDownPedalPitch, Id::PedalPitch, &gen1DrumKit::getPedalPitch,
               &gen1DrumKit::setPedalPitch),
        // The room size shows at position size - 1.
        new ChoiceControl(PopupRoomSize,
                          {{QStringLiteral("SMALL"), QStringLiteral("MEDIUM"), QStringLiteral("LARGE")},
                           [this] {
                               gen1DrumKit* k = kit();
                               // Undoes the setter's shift of 1: a stored 3 is shown as LARGE at
                               // position 2, and picking LARGE hands 3 back to the kit. Without a
                               // kit the result is -1, which is no entry's position.
                               return k ? k->getRoomSize() - 1 : -1;
                           },
                           setter(&gen1DrumKit::setRoomSize, 1)}),
        new ChoiceControl(PopupWallType,
                          {{QStringLiteral("WOOD"), QStringLiteral("PLASTER"), QStringLiteral("GLASS")},
                           getter(&gen1DrumKit::getWallType), setter(&gen1DrumKit::setWallType)}),
        new ChoiceControl(radioEQ[0], radioEQ[1],
                          {{}, getter(&gen1DrumKit::getEQSwitch), setter(&gen1DrumKit::setEQSwitch)}),
    };
    // Made for both models, since the model is still unknown here, but kept in a list of their own
    // so that updateKitCommon can leave them out for a TD-6.
    m_td8Common = {
        new ChoiceControl(RadioBrush[0], RadioBrush[1],
                          {{}, getter(&gen1DrumKit::getBrushSwitch), setter(&gen1DrumKit::setBrushSwitch)}),
        new ChoiceControl(PopupEQLoFreq, {{QStringLiteral("200 Hz"), QStringLiteral("400 Hz")},
                                          getter(&gen1DrumKit::getEQLoFreq), setter(&gen1DrumKit::setEQLoFreq)}),
        new ChoiceControl(PopupEQHiFreq, {{QStringLiteral("3 kHz"), QStringLiteral("6 kHz")},
                                          getter(&gen1DrumKit::getEQHiFreq), setter(&gen1DrumKit::setEQHiFreq)}),
        number(editGroupSendKit, nullptr, Id::GroupSendKit, &gen1DrumKit::getGroupSendKit,
               &gen1DrumKit::setGroupSendKit),
        number(editGroupSendPerc, nullptr, Id::GroupSendPerc, &gen1DrumKit::getGroupSendPerc,
               &gen1DrumKit::setGroupSendPerc),
        number(editGroupSendOther, nullptr, Id::GroupSendOther, &gen1DrumKit::getGroupSendOther,
               &gen1DrumKit::setGroupSendOther),
    };
    // Until a kit fills them the pop-ups show their first item (a TD-6 kit
    // never fills the TD-8's frequencies).
    for (PopupComboBox* p : {PopupRoomSize, PopupWallType, PopupEQLoFreq, PopupEQHiFreq}) {
        // Keeps this preset from being taken for a choice made by the user.
        const QSignalBlocker block(p);
        p->setCurrentIndex(0);
    }
}

void td6Editor::layoutControls()
{
    const int w = width();
    const int h = height();
    m_content->setGeometry(0, 0, w, h);
    // Locked to the right and bottom edges: OK, Cancel and Send keep their
    // distances; the tab panel and its grids stretch both ways.
    pbtnOkay->move(w - (kWidth - 623), h - (kHeight - 425));
    // Keeps the distance to the corner: Cancel stands at x = 709 in a window 800 wide and at 950 -
    // 91 = 859 in one 950 wide.
    pbtnCancel->move(w - (kWidth - 709), h - (kHeight - 425));
    // Uses the button's own width, so its right edge stays 10 from the window's whatever that
    // width is.
    midiBtn->move(w - 10 - midiBtn->width(), 12);
    // At the height of 455 this gives 455 - 200 - 40 = 215, the height set in createControls. The
    // limit of 0 keeps a very low window from giving a negative height.
    TabPanel1->setGeometry(0, 200, w, qMax(0, h - 200 - (kHeight - 415)));
}

void td6Editor::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutControls();
}

// --- opening, kits and closing -------------------------------------------------------

void td6Editor::applyModelLayout()
{
    // Needs m_isTD8 to be set and must run only once per window, because it appends a control to
    // m_common each time.
    setWindowTitle(m_isTD8 ? QStringLiteral("TD-8 Pad Editor") : QStringLiteral("TD-6 Pad Editor"));
    m_rimIndex = td6Columns::rimIndex(m_isTD8);
    const td6Columns::KitSource source = [this] { return kit(); };
    m_padGrid.setColumns(td6Columns::padColumns(m_isTD8, source));
    if (m_isTD8) {
        // Never narrower than the wider group boxes.
        setMinimumWidth(kWidth + kTD8Extra);
        // The minimum has just become 950, so the window opens at exactly the width that the three
        // boxes need.
        resize(minimumWidth(), height());
        // The boxes now span 10 to 310, 325 to 625 and 640 to 940. Their contents move with them
        // and keep their places inside.
        GroupBox1->setGeometry(10, 45, 300, 145);
        GroupBox2->setGeometry(325, 45, 300, 145);
        GroupBox3->setGeometry(640, 45, 300, 145);
    }
    const QStringList rooms = td6Columns::roomTypes(m_isTD8);
    // Added only now because the rooms differ by model. A position is the studio value itself,
    // without a shift, so the wrong list would name the rooms after OFF wrongly. It joins m_common
    // before the first showKit, which then fills it with the rest.
    m_common.append(new ChoiceControl(PopupRoomType, {rooms,
                                                      [this] {
                                                          gen1DrumKit* k = kit();
                                                          return k ? k->getStudio() : -1;
                                                      },
                                                      [this](qint64 v) {
                                                          if (gen1DrumKit* k = kit())
                                                              k->setStudio(v);
                                                      }}));
}

bool td6Editor::initInstrument(KitRowModel& list, int row)
{
    // kit() is also null when the kit on show is not a gen1DrumKit, so a list opened on another
    // class of kit ends here too. The opened cycle is cancelled before the window closes.
    if (!m_cycle.open(list, row) || !kit()) {
        // Nothing to edit: the editor closes before it is shown.
        m_cycle.cancel();
        closeUnasked();
        return false;
    }
    // Taken from the kit on show when the editor opens and not changed afterwards; columns, names
    // and enabled controls all rest on it.
    m_isTD8 = kit()->isTD8();
    applyModelLayout();

    const qint64 n = kit()->instrumentCount();
    const QStringList names = td6Columns::padNames(m_isTD8);
    // No more rows than there are names: a kit with fewer than 12 pads cuts the list short, and
    // pads beyond the twelfth get no row. Both grids get the same rows, so a row stands for the
    // same pad in each.
    const int rows = static_cast<int>(qMin<qint64>(n, names.size()));
    m_padGrid.setPadNames(names.mid(0, rows));
    m_midiGrid.setPadNames(names.mid(0, rows));

    m_nav.fill();
    // Comes after the columns and the pad names, which the fill needs, and before the measuring
    // below, which counts the grid's rows.
    showKit();

    // The window fits the rows: the grid's top, a line per row and three
    // more, and the space below; at least what the grid, its heading, its
    // scroll bar and the tabs take here, so that every row shows.
    const double h = QFontMetricsF(editView->font()).height();
    // The room that the view itself takes: heading, rows at their default height, the horizontal
    // scroll bar and the frame at top and bottom.
    const int gridNeeds = editView->horizontalHeader()->sizeHint().height()
        + m_padGrid.rowCount() * editView->verticalHeader()->defaultSectionSize()
        + editView->horizontalScrollBar()->sizeHint().height() + 2 * editView->frameWidth();
    // Adds what lies above the grid and the 40 below the panel, then takes off the fixed 225 + 55
    // = 280, which windowHeight is given separately. With a tab bar of 30 and gridNeeds of 300,
    // for example, the span is 200 + 30 + 300 + 40 - 280 = 290.
    const double span = TabPanel1->y() + TabPanel1->tabBar()->sizeHint().height() + gridNeeds
        + (kHeight - 415) - (kGridTop + kBelowRows);
    const int fitted = EditingCycle::windowHeight(kGridTop + kBelowRows, m_padGrid.rowCount(), h, span);
    // Replaces the constructor's minimum of 275, so the user cannot make the window lower than the
    // fitted height.
    setMinimumHeight(fitted);
    resize(width(), fitted);
    midiBtn->setText(QStringLiteral("Send To ") + m_context.modelName);
    // The window is not shown yet, so its resize event may still be waiting; this puts the
    // controls in their final places now.
    layoutControls();
    return true;
}

void td6Editor::showKit()
{
    // Setting the name below emits textChanged, just as typing does. While the flag is up,
    // editKitName_TextChange ignores it, so showing a kit does not rename it.
    m_ignoreListChange = true;
    // The grid gets the new kit before updateParams fills it; the closures of the other views find
    // the kit through kit().
    m_padGrid.setKit(m_cycle.kitToEdit());
    if (const DrumKitPtr k = m_cycle.kitToEdit())
        editKitName->setText(k->getName());
    updateParams();
    updateKitCommon();
    updateMIDI();
    m_ignoreListChange = false;
}

void td6Editor::kitSelector_Change(int index)
{
    m_nav.select(index);
}

void td6Editor::nextkit_Up()
{
    m_nav.step(true);
}

void td6Editor::nextkit_Down()
{
    m_nav.step(false);
}

void td6Editor::editKitName_TextChange(const QString& text)
{
    // Lets only the user's own typing through, and only while there is a kit to rename.
    if (m_ignoreListChange || !m_cycle.kitToEdit())
        return;
    // Runs at each change of the text, not when the field is left. The name is stored first, and
    // then the selector's current entry is rewritten to follow it.
    m_cycle.rename(text);
    m_nav.rewriteCurrent();
}

void td6Editor::pbtnOkay_Action() { okAndClose(); }

void td6Editor::pbtnCancel_Action() { reject(); }

void td6Editor::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter press no button here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepting the event ends its handling here, so the dialog does not look for a default
        // button. Other keys, Escape among them, go on to the base class.
        event->accept();
        return;
    }
    EditorWindow::keyPressEvent(event);
}

// --- refills -------------------------------------------------------------------------

void td6Editor::updateParams()
{
    // Without a kit the grid keeps what it shows; updateMIDI does the same for the other grid.
    if (kit())
        m_padGrid.fill();
}

void td6Editor::updateMIDI()
{
    if (kit())
        m_midiGrid.fill();
}

// Called from showKit but not from the grids' refreshes, because a grid edit changes pad records
// and none of these settings.
void td6Editor::updateKitCommon()
{
    if (!kit())
        return;
    // The list holds plain QObjects of two control classes, so a cast finds out which fill to
    // call. A new class of control would need a branch of its own here, or it would be skipped
    // silently.
    for (QObject* o : std::as_const(m_common)) {
        if (auto* n = qobject_cast<NumberControl*>(o))
            n->fill();
        else if (auto* c = qobject_cast<ChoiceControl*>(o))
            c->fill();
    }
    // Nothing enables these controls again, which is enough because a window keeps the model it
    // was opened with.
    if (m_isTD8) {
        for (QObject* o : std::as_const(m_td8Common)) {
            if (auto* n = qobject_cast<NumberControl*>(o))
                n->fill();
            else if (auto* c = qobject_cast<ChoiceControl*>(o))
                c->fill();
        }
    } else {
        // A TD-6 kit has none of these: shown disabled, never filled.
        for (QWidget* w : td8OnlyControls())
            w->setEnabled(false);
    }
}

// --- sending --------------------------------------------------------------------------

void td6Editor::midiBtn_Action()
{
    const DrumKitPtr k = m_cycle.kitToEdit();
    if (!k)
        return;
    // Sends the kit as it stands in the editing cycle, with the changes made so far, whether or
    // not OK follows. Afterwards this window is made the active one again.
    EditorSend::sendKit(m_context, *k, m_cycle.kitNumber(), this);
    activateWindow();
}
