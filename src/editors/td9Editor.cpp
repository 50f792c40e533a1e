#include "editors/td9Editor.h"

#include "editors/EditorLayout.h"
#include "editors/ParameterGridView.h"
#include "editors/TD9Columns.h"
#include "kits/td9DrumKit.h"
#include "library/KitRowModel.h"
#include "widgets/NameValidator.h"
#include "widgets/PopupComboBox.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 340;
constexpr int kMinimumHeight = 240;
constexpr double kHeightBase = 125;  // the window's height above and below the rows
// The Control Room controls' positions are window coordinates; each keeps
// its window place here, and the controls move onto the page by the page's
// origin as the tab panel lays it out (the tab bar's height follows the
// font, the panel's frame the style).
const char* const kWindowPlace = "windowPlace";


// A tab page that lays out its children when it is resized.
class TabPage : public QWidget {
public:
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (onResize)
            onResize();
    }
};

EditingCycleOptions cycleOptions()
{
    EditingCycleOptions o;
    o.selectorShowsComment = true;
    o.setupKind = QStringLiteral("TD9");
    o.nameWidth = static_cast<int>(td9DrumKit::nameLength);
    o.commentWidth = static_cast<int>(td9DrumKit::commentLength);
    return o;
}

} // namespace

td9Editor::td9Editor(const EditorContext& context, QWidget* parent)
    : EditorWindow(context, cycleOptions(), true, parent),
      m_instruments(m_context.prompts),
      m_mix(m_context.prompts),
      m_notes(m_context.prompts)
{
    setObjectName(QStringLiteral("td9Editor"));
    setWindowTitle(QStringLiteral("TD9 Pad Editor"));
    createFrame();
    setMinimumSize(kWidth, kMinimumHeight);
    setMaximumSize(32000, 32000);
    resize(kWidth, kHeight);
}

td9Editor::~td9Editor()
{
    // The controls go before the grids they show and the cycle they edit.
    delete TabPanel1;
}

td9DrumKit* td9Editor::kit() const { return dynamic_cast<td9DrumKit*>(m_cycle.kitToEdit().get()); }

// --- building --------------------------------------------------------------------

void td9Editor::createFrame()
{
    // Every control has the window's font (EditorLayout).
    auto place = [this](QWidget* w, const char* name, int x, int y, int width, int height) {
        w->setParent(this);
        w->setObjectName(QLatin1String(name));
        w->setGeometry(x, y, width, height);
    };

    kitSelector = new PopupComboBox;
    place(kitSelector, "kitSelector", 10, 14, 225, 20);
    nextkit = new StepArrows;
    place(nextkit, "nextkit", 240, 13, 13, 23);

    StaticText1 = new QLabel(QStringLiteral("Name:"));
    place(StaticText1, "StaticText1", 265, 14, 40, 20);
    StaticText1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    editKitName = new QLineEdit;
    place(editKitName, "editKitName", 310, 14, 100, 20);
    editKitName->setMaxLength(static_cast<int>(td9DrumKit::nameLength));
    editKitName->setValidator(new NameValidator(editKitName));
    QFont bold = font();
    bold.setBold(true);
    editKitName->setFont(bold);

    StaticText2 = new QLabel(QStringLiteral("Comment:"));
    place(StaticText2, "StaticText2", 415, 14, 70, 20);
    StaticText2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    editKitSubtitle = new QLineEdit;
    place(editKitSubtitle, "editKitSubtitle", 490, 13, 140, 20);
    editKitSubtitle->setMaxLength(static_cast<int>(td9DrumKit::commentLength));
    editKitSubtitle->setValidator(new NameValidator(editKitSubtitle));
    // The selector shows each kit's name and comment.
    EditorLayout::fitKitFields(
        this, kitSelector,
        EditorLayout::widestEntry(m_context.maxKitCount,
                                  static_cast<int>(td9DrumKit::nameLength + td9DrumKit::commentLength)),
        {editKitName, editKitSubtitle});

    TabPanel1 = new QTabWidget;
    place(TabPanel1, "TabPanel1", 0, 45, 800, 255);
    TabPanel1->setUsesScrollButtons(false);
    const char* tabs[] = {"Instruments", "Control Room", "MIDI"};
    for (int i = 0; i < 3; ++i) {
        auto* page = new TabPage;
        page->onResize = [this] { layoutPages(); };
        m_pages[i] = page;
        TabPanel1->addTab(page, QLatin1String(tabs[i]));
    }

    // The grids, their columns and edit kinds over the kit on show.
    const TD9Columns::KitOnShow kitOnShow = [this] { return kit(); };
    m_instruments.setColumns(TD9Columns::instrumentColumns(kitOnShow));
    TD9Columns::addInstrumentCommits(m_instruments, kitOnShow);
    m_instruments.refresh = [this] { updateParams(); };
    // A drag moves every parameter of the pad: all three tabs follow.
    m_instruments.refreshAfterDrag = [this] { refreshAll(); };
    m_mix.setColumns(TD9Columns::mixColumns(kitOnShow));
    TD9Columns::addMixCommits(m_mix, kitOnShow);
    m_mix.refresh = [this] { updateControlRoom(); };
    m_notes.setColumns(TD9Columns::noteColumns(kitOnShow));
    TD9Columns::addNoteCommits(m_notes, kitOnShow);
    m_notes.refresh = [this] { updateMIDINotes(); };

    editView = new ParameterGridView(m_instruments, m_pages[0]);
    editView->setObjectName(QStringLiteral("editView"));
    editVolumes = new ParameterGridView(m_mix, m_pages[1]);
    editVolumes->setObjectName(QStringLiteral("editVolumes"));
    createControlRoom(m_pages[1]);
    editMIDINotes = new ParameterGridView(m_notes, m_pages[2]);
    editMIDINotes->setObjectName(QStringLiteral("editMIDINotes"));

    pbtnOkay = new QPushButton(QStringLiteral("OK"));
    place(pbtnOkay, "pbtnOkay", 623, 310, 71, 22);
    pbtnCancel = new QPushButton(QStringLiteral("Cancel"));
    place(pbtnCancel, "pbtnCancel", 709, 310, 71, 22);
    // Neither is the default button: Return in a field or a grid cell never closes the editor.
    for (QPushButton* b : {pbtnOkay, pbtnCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    setTabOrder(TabPanel1, pbtnCancel);
    setTabOrder(pbtnCancel, pbtnOkay);
    setTabOrder(pbtnOkay, kitSelector);
    setTabOrder(kitSelector, editKitName);
    setTabOrder(editKitName, editKitSubtitle);

    connect(pbtnOkay, &QPushButton::clicked, this, &td9Editor::pbtnOkay_Action);
    connect(pbtnCancel, &QPushButton::clicked, this, &td9Editor::pbtnCancel_Action);
    connect(kitSelector, &QComboBox::currentIndexChanged, this, &td9Editor::kitSelector_Change);
    m_nav.bind(this, kitSelector, [this] { showKit(); });
    connect(nextkit, &StepArrows::up, this, &td9Editor::nextkit_Up);
    connect(nextkit, &StepArrows::down, this, &td9Editor::nextkit_Down);
    connect(editKitName, &QLineEdit::textChanged, this, &td9Editor::editKitName_TextChange);
    connect(editKitSubtitle, &QLineEdit::textChanged, this, &td9Editor::editKitSubtitle_TextChange);
}

namespace {

// Builds the Control Room's controls on its page, at positions laid out in
// window coordinates, moved onto the page.
class ControlRoomBuilder {
public:
    ControlRoomBuilder(QWidget* page, QObject* owner, TD9Columns::KitOnShow kitOnShow,
                       std::vector<ChoiceControl*>& choices, std::vector<NumberControl*>& levels)
        : m_page(page), m_owner(owner), m_kitOnShow(std::move(kitOnShow)), m_choices(choices), m_levels(levels)
    {
    }

    void place(QWidget* w, const char* name, int x, int y, int width, int height) const
    {
        w->setParent(m_page);
        w->setObjectName(QLatin1String(name));
        w->setProperty(kWindowPlace, QPoint(x, y));
        const QPoint origin = m_page->mapTo(m_page->window(), QPoint());
        w->setGeometry(x - origin.x(), y - origin.y(), width, height);
    }

    QLabel* label(const char* name, const char* text, int x, int y, int width) const
    {
        auto* l = new QLabel(QLatin1String(text));
        place(l, name, x, y, width, 20);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    }

    void popup(PopupComboBox*& box, const char* name, int x, int y, int width, TD9Columns::Choice which)
    {
        box = new PopupComboBox;
        place(box, name, x, y, width, 20);
        auto* control = new ChoiceControl(box, TD9Columns::choice(which, m_kitOnShow), m_owner);
        // Before a kit is shown each pop-up shows its first item.
        const QSignalBlocker block(box);
        box->setCurrentIndex(0);
        m_choices.push_back(control);
    }

    void levelField(QLineEdit*& field, StepArrows*& arrows, const char* name, const char* arrowsName, int x, int y,
                    int width, bool typed, TD9Columns::Level which)
    {
        field = new QLineEdit;
        place(field, name, x, y, width, 20);
        field->setMaxLength(3);
        if (typed)
            field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")),
                                                                field));
        else
            field->setReadOnly(true);
        arrows = new StepArrows;
        place(arrows, arrowsName, x + width + 7, y - 2, 13, 23);
        m_levels.push_back(new NumberControl(field, arrows, TD9Columns::level(which, m_kitOnShow), m_owner));
    }

    // The EQ switch: a pair of radio buttons, "EQ Off" checked until a kit is shown.
    void eqSwitch(QRadioButton* (&radios)[2])
    {
        radios[0] = new QRadioButton(QStringLiteral("EQ Off"));
        place(radios[0], "radioEQ0", 615, 70, 80, 20);
        radios[1] = new QRadioButton(QStringLiteral("EQ On"));
        place(radios[1], "radioEQ1", 708, 70, 80, 20);
        radios[0]->setChecked(true);
        m_choices.push_back(new ChoiceControl(radios[0], radios[1],
                                              TD9Columns::choice(TD9Columns::Choice::EQSwitch, m_kitOnShow), m_owner));
    }

private:
    QWidget* m_page;
    QObject* m_owner;
    const TD9Columns::KitOnShow m_kitOnShow;
    std::vector<ChoiceControl*>& m_choices;
    std::vector<NumberControl*>& m_levels;
};

using TD9Columns::Choice;
using TD9Columns::Level;

// The left column: the room and the levels.
void createRoomColumn(td9Editor& e, ControlRoomBuilder& room)
{
    e.StaticTextTop = room.label("StaticTextTop", "Room:", 0, 70, 82);
    room.popup(e.PopupRoomType, "PopupRoomType", 84, 70, 130, Choice::RoomType);
    room.label("StaticText4", "Size:", 0, 97, 82);
    room.popup(e.PopupRoomSize, "PopupRoomSize", 84, 97, 130, Choice::RoomSize);
    room.label("StaticText5", "Wall:", 0, 124, 82);
    room.popup(e.PopupWallType, "PopupWallType", 84, 124, 130, Choice::WallType);
    room.label("StaticText6", "Mic Position:", 0, 151, 82);
    room.popup(e.PopupMicPosition, "PopupMicPosition", 84, 151, 130, Choice::MicPosition);
    room.label("StaticText7", "Room Shape:", 0, 178, 82);
    room.levelField(e.editRoomShape, e.UpDownRoomShape, "editRoomShape", "UpDownRoomShape", 84, 178, 110, true,
                    Level::RoomShape);
    room.label("StaticText8", "Studio Level:", 0, 205, 82);
    room.levelField(e.editStudioLevel, e.UpDownStudioLevel, "editStudioLevel", "UpDownStudioLevel", 84, 205, 110,
                    true, Level::StudioLevel);
    room.label("StaticText13", "Kit Volume:", 0, 232, 82);
    room.levelField(e.editMasterVolume, e.UpDownMasterVol, "editMasterVolume", "UpDownMasterVol", 84, 232, 110, true,
                    Level::MasterVolume);
    room.label("StaticText12", "HH Pedal Vol:", 0, 259, 82);
    room.levelField(e.editHHPedalVol, e.UpDownHHPedal, "editHHPedalVol", "UpDownHHPedal", 84, 259, 110, true,
                    Level::HHPedalVolume);
}

// The right column: the EQ and the cross-stick.
void createEQColumn(td9Editor& e, ControlRoomBuilder& room)
{
    room.eqSwitch(e.radioEQ);
    room.label("StaticText16", "EQ Lo Freq:", 609, 95, 78);
    room.popup(e.PopupEQLoFreq, "PopupEQLoFreq", 693, 95, 99, Choice::EQLoFreq);
    room.label("StaticText14", "EQ Lo Gain:", 609, 120, 78);
    room.levelField(e.editEQLoGain, e.UpDownEQLoGain, "editEQLoGain", "UpDownEQLoGain", 693, 120, 79, false,
                    Level::EQLoGain);
    room.label("StaticText15", "EQ Hi Freq:", 609, 145, 78);
    room.popup(e.PopupEQHiFreq, "PopupEQHiFreq", 693, 145, 99, Choice::EQHiFreq);
    room.label("StaticText9", "EQ Hi Gain:", 609, 170, 78);
    room.levelField(e.editEQHiGain, e.UpDownEQHiGain, "editEQHiGain", "UpDownEQHiGain", 693, 170, 79, false,
                    Level::EQHiGain);
    room.label("StaticText10", "X-Stick:", 609, 205, 78);
    room.popup(e.PopupXStickSwitch, "PopupXStickSwitch", 693, 205, 99, Choice::XStickSwitch);
    room.label("StaticText17", "XStick Vol:", 609, 232, 78);
    room.levelField(e.editXStickVol, e.UpDownXStickVol, "editXStickVol", "UpDownXStickVol", 693, 232, 79, false,
                    Level::XStickVol);
    e.StaticTextBottom = room.label("StaticTextBottom", "XStk Thresh:", 609, 259, 78);
    room.levelField(e.editXStickThresh, e.UpDownXStickThresh, "editXStickThresh", "UpDownXStickThresh", 693, 259, 79,
                    false, Level::XStickThresh);
}

// The page's focus order, after its grid: the controls' stored tab
// indexes, ascending (the EQ pair is one stop, "EQ On" first).
void setControlRoomTabOrder(td9Editor& e)
{
    QWidget* previous = e.editVolumes;
    for (QWidget* next : std::initializer_list<QWidget*>{
             e.PopupRoomType, e.editRoomShape, e.PopupXStickSwitch, e.PopupRoomSize, e.PopupWallType,
             e.PopupMicPosition, e.editStudioLevel, e.editHHPedalVol, e.editEQLoGain, e.editMasterVolume,
             e.editEQHiGain, e.PopupEQHiFreq, e.PopupEQLoFreq, e.radioEQ[1], e.radioEQ[0], e.editXStickVol,
             e.editXStickThresh}) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    }
}

} // namespace

void td9Editor::createControlRoom(QWidget* page)
{
    ControlRoomBuilder room(page, this, [this] { return kit(); }, m_choices, m_levels);
    createRoomColumn(*this, room);
    createEQColumn(*this, room);
    setControlRoomTabOrder(*this);
}

int td9Editor::controlRoomSpan() const
{
    return StaticTextBottom->geometry().bottom() + 1 - StaticTextTop->geometry().top();
}

void td9Editor::layoutControls()
{
    const int w = width();
    const int h = height();
    // OK and Cancel keep their distances to the right and bottom edges; the
    // tab panel stretches both ways.
    pbtnOkay->move(w - (kWidth - 623), h - (kHeight - 310));
    pbtnCancel->move(w - (kWidth - 709), h - (kHeight - 310));
    TabPanel1->setGeometry(0, 45, w, qMax(0, h - 45 - (kHeight - 300)));
}

void td9Editor::layoutPages()
{
    // The Instruments and MIDI grids fill their pages; the Control Room grid
    // keeps its place and width between the two columns of controls and
    // follows the bottom; the EQ radio pair follows the right edge.
    for (QWidget* page : {m_pages[0], m_pages[2]}) {
        ParameterGridView* grid = page == m_pages[0] ? editView : editMIDINotes;
        if (grid)
            grid->setGeometry(0, 0, page->width(), page->height());
    }
    if (editVolumes)
        editVolumes->setGeometry(219, 0, 385, m_pages[1]->height());
    QWidget* room = m_pages[1];
    const int shift = width() - kWidth;
    const QList<QWidget*> placed = room->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // The page starts inside the tab panel's frame, a little right of and
    // below where the layout's window positions begin: what stands at the
    // layout's left or top edge moves in with the rest, so that no control
    // reaches past the page.
    QPoint origin = room->mapTo(this, QPoint());
    for (QWidget* w : placed) {
        const QVariant place = w->property(kWindowPlace);
        if (place.isValid())
            origin = QPoint(qMin(origin.x(), place.toPoint().x()), qMin(origin.y(), place.toPoint().y()));
    }
    for (QWidget* w : placed) {
        const QVariant place = w->property(kWindowPlace);
        if (!place.isValid())
            continue;
        const bool followsRight = w == radioEQ[0] || w == radioEQ[1];
        w->move(place.toPoint() + QPoint(followsRight ? shift : 0, 0) - origin);
    }
}

void td9Editor::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutControls();
    layoutPages();
}

// --- opening, kits and closing ----------------------------------------------------

bool td9Editor::initInstrument(KitRowModel& list, int row)
{
    if (!m_cycle.open(list, row)) {
        // Nothing to edit: the editor closes before it is shown.
        closeUnasked();
        return false;
    }
    const qint64 n = m_cycle.kitToEdit()->instrumentCount();
    const QStringList names = TD9Columns::padNames();
    const QStringList rows = names.mid(0, static_cast<int>(qMin<qint64>(n, names.size())));
    m_instruments.setPadNames(rows);
    m_mix.setPadNames(rows);
    m_notes.setPadNames(rows);
    m_nav.fill();
    showKit();

    const double h = QFontMetricsF(editView->font()).height();
    const int fitted = EditingCycle::windowHeight(kHeightBase, m_instruments.rowCount(), h, controlRoomSpan());
    setMinimumHeight(fitted);
    resize(width(), fitted);
    return true;
}

void td9Editor::showKit()
{
    m_ignoreListChange = true;
    m_instruments.setKit(m_cycle.kitToEdit());
    if (const DrumKitPtr k = m_cycle.kitToEdit()) {
        editKitName->setText(k->getName());
        editKitSubtitle->setText(k->getComment());
    }
    refreshAll();
    m_ignoreListChange = false;
}

void td9Editor::refreshAll()
{
    updateParams();
    updateControlRoom();
    updateMIDINotes();
}

void td9Editor::kitSelector_Change(int index)
{
    m_nav.select(index);
}

void td9Editor::nextkit_Up()
{
    m_nav.step(true);
}

void td9Editor::nextkit_Down()
{
    m_nav.step(false);
}

void td9Editor::editKitName_TextChange(const QString& text)
{
    if (m_ignoreListChange || !m_cycle.kitToEdit())
        return;
    m_cycle.rename(text);
    m_nav.rewriteCurrent();
}

void td9Editor::editKitSubtitle_TextChange(const QString& text)
{
    if (m_ignoreListChange || !m_cycle.kitToEdit())
        return;
    m_cycle.changeComment(text);
    m_nav.rewriteCurrent();
}

void td9Editor::pbtnOkay_Action() { okAndClose(); }

void td9Editor::pbtnCancel_Action() { reject(); }

// --- the three tabs ---------------------------------------------------------------

void td9Editor::updateParams()
{
    if (m_cycle.kitToEdit())
        m_instruments.fill();
}

void td9Editor::updateControlRoom()
{
    if (!m_cycle.kitToEdit())
        return;
    for (ChoiceControl* c : m_choices)
        c->fill();
    for (NumberControl* n : m_levels)
        n->fill();
    m_mix.fill();
}

void td9Editor::updateMIDINotes()
{
    if (m_cycle.kitToEdit())
        m_notes.fill();
}
