#include "editors/td3Editor.h"

#include "editors/EditorLayout.h"
#include "editors/EditorSend.h"
#include "editors/KitControls.h"
#include "editors/ParameterGridView.h"
#include "editors/TD3Columns.h"
#include "kits/td3DrumKit.h"
#include "library/KitRowModel.h"
#include "widgets/PopupComboBox.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 240;
constexpr double kHeightBase = 100;  // the window's height above and below the rows

} // namespace

td3Editor::td3Editor(const EditorContext& context, QWidget* parent)
    : EditorWindow(context, EditingCycleOptions{false, QString(), 16, 0}, false, parent), m_grid(m_context.prompts)
{
    setObjectName(QStringLiteral("td3Editor"));
    setWindowTitle(QStringLiteral("TD3 Pad Editor"));
    m_content = new QWidget(this);
    createControls();
    setMinimumSize(kWidth, kHeight);
    setMaximumSize(32000, 32000);
    resize(kWidth, kHeight);
}

td3Editor::~td3Editor()
{
    // The controls go before the grid they show and the cycle they edit.
    delete m_content;
}

td3DrumKit* td3Editor::kitToEdit() const { return dynamic_cast<td3DrumKit*>(m_cycle.kitToEdit().get()); }

// --- building --------------------------------------------------------------------

void td3Editor::createControls()
{
    // Every control has the window's font (EditorLayout).
    auto place = [this](QWidget* w, const char* name, int x, int y, int width, int height) {
        w->setParent(m_content);
        w->setObjectName(QLatin1String(name));
        w->setGeometry(x, y, width, height);
    };

    // Creation order is the focus order. Neither button is the default or
    // the cancel button: Enter does nothing, Escape cancels through the
    // window's key handling.
    pbtnCancel = new QPushButton(QStringLiteral("Cancel"));
    place(pbtnCancel, "pbtnCancel", 709, 210, 71, 22);
    pbtnCancel->setAutoDefault(false);

    editView = new ParameterGridView(m_grid);
    place(editView, "editView", 0, 45, 800, 155);

    pbtnOkay = new QPushButton(QStringLiteral("OK"));
    place(pbtnOkay, "pbtnOkay", 623, 210, 71, 22);
    pbtnOkay->setAutoDefault(false);

    midiBtn = new QPushButton(QStringLiteral("Send To TD-3"));
    place(midiBtn, "midiBtn", 640, 12, 150, 22);
    midiBtn->setAutoDefault(false);

    kitSelector = new PopupComboBox;
    place(kitSelector, "kitSelector", 10, 14, 160, 20);
    EditorLayout::fitKitFields(this, kitSelector,
                               EditorLayout::widestEntry(m_context.maxKitCount, static_cast<int>(td3DrumKit::nameLength)),
                               {});

    ambience = new PopupComboBox;
    place(ambience, "ambience", 212, 14, 320, 20);

    nextkit = new StepArrows;
    place(nextkit, "nextkit", 175, 13, 13, 23);

    setTabOrder(pbtnCancel, editView);
    setTabOrder(editView, pbtnOkay);
    setTabOrder(pbtnOkay, midiBtn);
    setTabOrder(midiBtn, kitSelector);
    setTabOrder(kitSelector, ambience);

    auto kitOnShow = [this] { return kitToEdit(); };
    m_grid.setColumns(TD3Columns::columns(kitOnShow));
    m_grid.setTypedCommit(TD3Columns::kMidiNote, TD3Columns::midiNote(kitOnShow));
    m_grid.refresh = [this] { updateParams(); };

    connect(pbtnOkay, &QPushButton::clicked, this, &td3Editor::pbtnOkay_Action);
    connect(pbtnCancel, &QPushButton::clicked, this, &td3Editor::pbtnCancel_Action);
    connect(midiBtn, &QPushButton::clicked, this, &td3Editor::midiBtn_Action);
    connect(kitSelector, &QComboBox::currentIndexChanged, this, &td3Editor::kitSelector_Change);
    m_nav.bind(this, kitSelector, [this] { showKit(); });
    connect(ambience, &QComboBox::currentIndexChanged, this, &td3Editor::ambience_Change);
    connect(nextkit, &StepArrows::up, this, &td3Editor::nextkit_Up);
    connect(nextkit, &StepArrows::down, this, &td3Editor::nextkit_Down);
}

void td3Editor::layoutControls()
{
    m_content->setGeometry(0, 0, width(), height());
    const int w = width();
    const int h = height();
    // OK and Cancel keep their distances to the right and bottom edges, Send
    // to the right edge; the grid stretches both ways.
    pbtnCancel->move(w - (kWidth - 709), h - (kHeight - 210));
    pbtnOkay->move(w - (kWidth - 623), h - (kHeight - 210));
    midiBtn->move(w - 10 - midiBtn->width(), 12);
    editView->setGeometry(0, 45, w, qMax(0, h - 45 - (kHeight - 200)));
}

void td3Editor::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutControls();
}

// --- opening, kits and closing -------------------------------------------------------

bool td3Editor::initInstrument(KitRowModel& list, int row)
{
    bool allTD3 = m_cycle.open(list, row);
    for (int i = 0; allTD3 && i < m_cycle.kitCount(); ++i)
        allTD3 = dynamic_cast<const td3DrumKit*>(m_cycle.listKit(i)) != nullptr;
    if (!allTD3) {
        // Nothing this editor can show: it closes before it is shown.
        m_cycle.cancel();
        closeUnasked();
        return false;
    }

    {
        const QSignalBlocker block(ambience);
        ambience->clear();
        ambience->addItems(TD3Columns::ambienceTypes());
        ambience->setCurrentIndex(-1);
    }
    const QStringList names = TD3Columns::padNames();
    const qint64 n = m_cycle.kitToEdit()->instrumentCount();
    m_grid.setPadNames(names.mid(0, static_cast<int>(qBound<qint64>(0, n, names.size()))));

    m_nav.fill();
    showKit();

    const double h = QFontMetricsF(editView->font()).height();
    m_fittedHeight = EditingCycle::windowHeight(kHeightBase, m_grid.rowCount(), h);
    setMinimumHeight(m_fittedHeight);
    resize(width(), m_fittedHeight);
    return true;
}

void td3Editor::showKit()
{
    m_grid.setKit(m_cycle.kitToEdit());
    updateParams();
}

void td3Editor::kitSelector_Change(int index)
{
    m_nav.select(index);
}

void td3Editor::nextkit_Up()
{
    m_nav.step(true);
}

void td3Editor::nextkit_Down()
{
    m_nav.step(false);
}

void td3Editor::pbtnOkay_Action() { okAndClose(); }

void td3Editor::pbtnCancel_Action() { reject(); }

// --- the grid and the ambience ----------------------------------------------------------

void td3Editor::updateParams()
{
    td3DrumKit* k = kitToEdit();
    if (!k)
        return;
    m_grid.fill();
    // Shown as stored: the kit reads a code above 14 as 14, but showing it
    // must not rewrite the byte, so such a code shows as its number and
    // stays until the user picks a type.
    KitField stored = td3DrumKit::ambienceField();
    stored.readCapped = false;
    showChoice(ambience, stored.read(k->getCommon()));
}

void td3Editor::ambience_Change(int index)
{
    if (td3DrumKit* k = kitToEdit(); k && index >= 0)
        k->setKitAmbience(index);
}

// --- sending --------------------------------------------------------------------------

void td3Editor::midiBtn_Action()
{
    const DrumKitPtr k = m_cycle.kitToEdit();
    if (!k)
        return;
    EditorSend::sendKit(m_context, *k, m_cycle.kitNumber(), this);
    activateWindow();
}
