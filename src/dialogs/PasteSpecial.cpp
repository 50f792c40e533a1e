/*
 * Lets the user choose, for the head and rim of each destination pad, which instrument of a source
 * kit is pasted there. setup derives the choices from the kit, fits the caller's map to them and
 * has initText build the rows; the map holds two entries per pad, head first. The dialog keeps a
 * pointer to that map, and both the cell pop-ups and the Quick Select buttons write into it at
 * once, before Paste or Cancel is pressed. Those two only set okToPaste, which ShowModal returns.
 * The map must therefore outlive the dialog's use of it.
 */
#include "dialogs/PasteSpecial.h"

#include "library/UserPrompts.h"
#include "widgets/ButtonFocus.h"
#include "widgets/LayoutFont.h"
#include "widgets/PopupCellDelegate.h"
#include "widgets/WidgetPrompts.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidget>

using PasteSpecialMap::QuickSelect;

namespace {

// Title and message are templates: resetToInitial puts them back and initText fills in the kit's
// label, so each use finds the placeholder again.
const char* const kTitle = "Paste instruments from \"#sourceKit\"";
const char* const kMessage =
    "Choose the instruments from \"#sourceKit\" to paste into the selected kit(s).  "
    "Choose \"NONE\" to skip the paste operation for that instrument.\n\n"
    "Use the \"Quick Select\" buttons to select common Instrument groups.";
const char* const kPlaceholder = "#sourceKit";

constexpr int kWidth = 480;
constexpr int kHeight = 420;
constexpr int kListLeft = 10;
constexpr int kListTop = 117;
constexpr int kListWidth = 460;
// Only the starting height; initText sizes the list to its rows.
constexpr int kListHeight = 255;
constexpr int kButtonGap = 10;     // between the list and the buttons
constexpr int kBottomMargin = 15;  // below the buttons

// A cell's tag: the code of the choice it showed when the list was filled.
// Only cells with a tag open the pop-up.
constexpr int kTagRole = Qt::UserRole;

// Makes one Quick Select button. All share the same top and size; the callers space the left edges
// 63 apart, which leaves 3 pixels between buttons 60 wide.
QToolButton* bevel(QWidget* parent, const char* name, const char* caption, int left)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(QLatin1String(caption));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ButtonFocus::reachByTab(b);
    b->setGeometry(left, 90, 60, 22);
    return b;
}

} // namespace

// `prompts` may be null; chooseForCell then uses a menu of its own. Every widget is created here
// once, and later uses only reset and refill them.
PasteSpecial::PasteSpecial(UserPrompts* prompts, QWidget* parent)
    : PadMapDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_prompts(prompts)
{
    setModal(true);
    setFont(layoutFont(font()));
    setFixedSize(kWidth, kHeight);

    ConversionMessage = new QLabel(this);
    ConversionMessage->setObjectName(QStringLiteral("ConversionMessage"));
    ConversionMessage->setGeometry(10, 14, 460, 70);
    ConversionMessage->setWordWrap(true);
    ConversionMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ConversionMessage->setTextInteractionFlags(Qt::NoTextInteraction);
    ConversionMessage->setAutoFillBackground(true);
    QPalette black = ConversionMessage->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    ConversionMessage->setPalette(black);

    instrumentMapListBox = new QTreeWidget(this);
    instrumentMapListBox->setObjectName(QStringLiteral("instrumentMapListBox"));
    instrumentMapListBox->setGeometry(kListLeft, kListTop, kListWidth, kListHeight);
    instrumentMapListBox->setColumnCount(3);
    instrumentMapListBox->setRootIsDecorated(false);
    instrumentMapListBox->setItemsExpandable(false);
    instrumentMapListBox->setUniformRowHeights(true);
    instrumentMapListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    // No scroll bars are needed because initText makes the list tall enough for all its rows.
    instrumentMapListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    instrumentMapListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    instrumentMapListBox->setDragEnabled(false);
    instrumentMapListBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    instrumentMapListBox->setFrameShape(QFrame::Box);
    instrumentMapListBox->setLineWidth(1);
    instrumentMapListBox->setAttribute(Qt::WA_MacShowFocusRect, false);
    instrumentMapListBox->header()->setSectionsMovable(false);
    instrumentMapListBox->header()->setSectionResizeMode(QHeaderView::Fixed);
    instrumentMapListBox->header()->setStretchLastSection(true);
    // The three widths come to 138, 161 and 161, together the full 460 of the list.
    instrumentMapListBox->setColumnWidth(0, kListWidth * 30 / 100);
    instrumentMapListBox->setColumnWidth(1, kListWidth * 35 / 100);
    instrumentMapListBox->setColumnWidth(2, kListWidth * 35 / 100);
    auto* delegate = new PopupCellDelegate(instrumentMapListBox);
    // The marker follows the same tag that cellChangeable tests, so a cell shows it just when a
    // press would open its pop-up.
    delegate->showsMarker = [](const QModelIndex& index) { return index.data(kTagRole).isValid(); };
    instrumentMapListBox->setItemDelegate(delegate);
    watchMapList(instrumentMapListBox);

    pbtnPaste = new QPushButton(QStringLiteral("Paste"), this);
    pbtnPaste->setObjectName(QStringLiteral("pbtnPaste"));
    pbtnPaste->setGeometry(288, 385, 80, 20);
    // Return pressed outside the list pastes. Cancel has autoDefault off below, so it does not
    // become the default button by taking the focus.
    pbtnPaste->setDefault(true);
    ButtonFocus::reachByTab(pbtnPaste);

    pbtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    pbtnCancel->setObjectName(QStringLiteral("pbtnCancel"));
    pbtnCancel->setGeometry(380, 385, 80, 20);
    pbtnCancel->setAutoDefault(false);
    ButtonFocus::reachByTab(pbtnCancel);

    Label1 = new QLabel(QStringLiteral("Quick Select:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(10, 90, 80, 22);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    bvlBtnSelectAll = bevel(this, "bvlBtnSelectAll", "All", 96);
    bvlBtnSelectNone = bevel(this, "bvlBtnSelectNone", "None", 159);
    bvlBtnSelectKickAndSnare = bevel(this, "bvlBtnSelectKickAndSnare", "Kik/Snr", 222);
    bvlBtnSelectAllToms = bevel(this, "bvlBtnSelectAllToms", "Toms", 285);
    bvlBtnSelectAllCymbals = bevel(this, "bvlBtnSelectAllCymbals", "Cym", 348);
    bvlBtnSelectAllAux = bevel(this, "bvlBtnSelectAllAux", "Aux", 411);

    // Tab order as laid out: the Quick Select buttons, the list, Paste,
    // Cancel.
    ButtonFocus::tabOrder({bvlBtnSelectAll, bvlBtnSelectNone, bvlBtnSelectKickAndSnare, bvlBtnSelectAllToms,
                           bvlBtnSelectAllCymbals, bvlBtnSelectAllAux, instrumentMapListBox, pbtnPaste, pbtnCancel});

    // Sets the title, the message and the empty list, so it has to follow the creation of those
    // widgets.
    resetToInitial();

    connect(pbtnPaste, &QPushButton::clicked, this, [this] { pbtnPaste_Action(); });
    connect(pbtnCancel, &QPushButton::clicked, this, [this] { pbtnCancel_Action(); });
    connect(bvlBtnSelectAll, &QToolButton::clicked, this, [this] { quickSelect(QuickSelect::All); });
    connect(bvlBtnSelectNone, &QToolButton::clicked, this, [this] { quickSelect(QuickSelect::None); });
    connect(bvlBtnSelectKickAndSnare, &QToolButton::clicked, this,
            [this] { quickSelect(QuickSelect::KickAndSnare); });
    connect(bvlBtnSelectAllToms, &QToolButton::clicked, this, [this] { quickSelect(QuickSelect::Toms); });
    connect(bvlBtnSelectAllCymbals, &QToolButton::clicked, this, [this] { quickSelect(QuickSelect::Cymbals); });
    connect(bvlBtnSelectAllAux, &QToolButton::clicked, this, [this] { quickSelect(QuickSelect::Aux); });
}

void PasteSpecial::resetToInitial()
{
    // Each use starts as a dialog made afresh would.
    sourceKit.reset();
    columnClicked = -1;
    sourceKitInstruments.clear();
    destinationKitPads.clear();
    // The map belongs to the caller; only the pointer is dropped.
    instrumentMap = nullptr;
    // Closing the dialog by its close box sets no flag, so this value is what makes that count as
    // a cancel.
    okToPaste = false;
    moduleType.clear();
    setWindowTitle(QLatin1String(kTitle));
    ConversionMessage->setText(QLatin1String(kMessage));
    instrumentMapListBox->clear();
    // A heading press never reorders the rows.
    instrumentMapListBox->setSortingEnabled(false);
    instrumentMapListBox->header()->setSortIndicatorShown(false);
    instrumentMapListBox->header()->setSectionsClickable(false);
}

void PasteSpecial::setup(const DrumKitPtr& kit, const QStringList& padNames, QVector<qint64>& map,
                         const QString& moduleName)
{
    // Must come before the assignments below, since it clears the same members.
    resetToInitial();
    moduleType = moduleName;
    sourceKit = kit;
    destinationKitPads = padNames;
    instrumentMap = &map;
    // Without a kit there is nothing to offer, and the map is left alone.
    if (!kit)
        return;
    sourceKitInstruments = PasteSpecialMap::choices(*kit, static_cast<int>(destinationKitPads.size()), moduleType);
    // A stored map that does not fit the choices (wrong size, or entries no
    // cell could show, say from a damaged preferences file) is put right
    // before anything is shown.
    PasteSpecialMap::fitMap(map, sourceKitInstruments);
    initText();
}

// Runs the dialog once and returns true only when Paste was pressed. Choices already written into
// `map` stay there whatever the result is.
bool PasteSpecial::ShowModal(const DrumKitPtr& kit, const QStringList& padNames, QVector<qint64>& map,
                             const QString& moduleName)
{
    setup(kit, padNames, map, moduleName);
    // Centred after setup, because initText changes the dialog's height to suit the number of
    // pads.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    exec();
    const bool paste = okToPaste;
    // The caller's map and kit are the caller's again.
    instrumentMap = nullptr;
    sourceKit.reset();
    return paste;
}

// One line per row, one for the heading and 2 pixels for the frame, 1 above and 1 below. The
// fraction is cut off only at the end: 10 rows at 15.5 give 11 * 15.5 + 2 = 172.5, so 172. Rows
// drawn at the whole height of 15 need 167 and fit.
int PasteSpecial::listHeightFor(int rows, qreal lineHeight)
{
    return static_cast<int>((rows + 1) * lineHeight + 2);
}

// The name to show for one map entry; empty without a map or when shownChoice finds no choice for
// the entry.
QString PasteSpecial::choiceName(int entry) const
{
    if (!instrumentMap)
        return QString();
    const int c = PasteSpecialMap::shownChoice(*instrumentMap, sourceKitInstruments, entry);
    return c >= 0 ? sourceKitInstruments[c].name : QString();
}

// Builds the rows from the pads, the choices and the map, then fits the list, the dialog and the
// two buttons to the row count. It expects the templates that resetToInitial puts back, as the
// placeholder is replaced in the texts now on screen.
void PasteSpecial::initText()
{
    if (!sourceKit)
        return;
    const QString label = PasteSpecialMap::kitLabel(*sourceKit);
    // Takes the text by value, so the replacement works on a copy.
    auto fill = [&label](QString text) { return text.replace(QLatin1String(kPlaceholder), label); };
    ConversionMessage->setText(fill(ConversionMessage->text()));
    setWindowTitle(fill(windowTitle()));

    instrumentMapListBox->clear();
    instrumentMapListBox->setHeaderLabels({QStringLiteral("Pad"), QStringLiteral("Head"), QStringLiteral("Rim")});
    for (int i = 0; i < destinationKitPads.size(); ++i) {
        auto* row = new QTreeWidgetItem(instrumentMapListBox, {destinationKitPads[i]});
        for (int column = 1; column <= 2; ++column) {
            // Even entries are heads and odd ones rims: pad row 3, column 2 gives 2 * 3 + 2 - 1 =
            // 7. chooseForCell uses the same formula to write back.
            const int entry = 2 * i + column - 1;
            const int c = instrumentMap
                ? PasteSpecialMap::shownChoice(*instrumentMap, sourceKitInstruments, entry)
                : -1;
            // The cell stays blank and without a tag, so it opens nothing.
            if (c < 0)
                continue;
            row->setText(column, sourceKitInstruments[c].name);
            // A choice with a negative code is shown by name but gets no tag, which keeps the cell
            // from being changed.
            if (sourceKitInstruments[c].code >= 0)
                row->setData(column, kTagRole, sourceKitInstruments[c].code);
        }
    }

    // One text line per row plus the heading: every row shows, no scrolling.
    const qreal h = QFontMetricsF(instrumentMapListBox->font()).height();
    // The cast relies on the constructor having installed a PopupCellDelegate on this list.
    static_cast<PopupCellDelegate*>(instrumentMapListBox->itemDelegate())->rowHeight = static_cast<int>(h);
    instrumentMapListBox->header()->setFixedHeight(static_cast<int>(h));
    const int listHeight = listHeightFor(instrumentMapListBox->topLevelItemCount(), h);
    instrumentMapListBox->setGeometry(kListLeft, kListTop, kListWidth, listHeight);

    // With 10 rows and a line height of 15 the list is 167 high, and the dialog 117 + 167 + 10 +
    // 20 + 15 = 329.
    const int height = kListTop + listHeight + kButtonGap + pbtnPaste->height() + kBottomMargin;
    setFixedSize(kWidth, height);
    // Paste and Cancel keep their distance to the lower right corner.
    pbtnPaste->move(kWidth - 112 - pbtnPaste->width(), height - kBottomMargin - pbtnPaste->height());
    pbtnCancel->move(kWidth - 20 - pbtnCancel->width(), height - kBottomMargin - pbtnCancel->height());
    // Has to come after the rows are filled, because a cell counts as changeable only once it has
    // its tag.
    startOnFirstChangeableCell();
}

// Rewrites the texts from the map and leaves the tags alone. A tag therefore still holds the code
// from the first fill, which is why chooseForCell looks at the text before the tag.
void PasteSpecial::UpdateAllRows()
{
    for (int i = 0; i < destinationKitPads.size(); ++i) {
        QTreeWidgetItem* row = instrumentMapListBox->topLevelItem(i);
        if (!row)
            break;
        row->setText(1, choiceName(2 * i));
        row->setText(2, choiceName(2 * i + 1));
    }
}

void PasteSpecial::cellPressed(int row, int column)
{
    // Pad names and cells without a tag are not choices; an editable cell
    // selects its row and opens the pop-up at once.
    chooseForCell(row, column);
}

// The tag decides, so a blank cell and one with a negative code are refused, as are the pad names
// and rows that do not exist.
bool PasteSpecial::cellChangeable(int row, int column) const
{
    const QTreeWidgetItem* item = instrumentMapListBox->topLevelItem(row);
    return item && column >= 1 && column <= 2 && item->data(column, kTagRole).isValid();
}

// Opens the pop-up for one cell and stores the pick in both the cell and the map. Returns false,
// with text and map unchanged, when the cell offers no choice or nothing is picked.
bool PasteSpecial::chooseForCell(int row, int column)
{
    QTreeWidgetItem* item = instrumentMapListBox->topLevelItem(row);
    if (!cellChangeable(row, column))
        return false;
    columnClicked = column;
    instrumentMapListBox->setCurrentItem(item, column);

    // Every choice but "No Rim", in order.
    QStringList names;
    // Filled in step with the names, so one index serves both lists; the menu's result is used
    // that way below.
    QVector<qint64> codes;
    for (const PasteSpecialMap::Choice& c : sourceKitInstruments) {
        if (c.code >= 0) {
            names << c.name;
            codes << c.code;
        }
    }
    // A menu opened from the keyboard comes up under the cell on the choice
    // the cell shows.
    const std::optional<QPoint> keyAt = keyboardMenuAt();
    // The tag may be out of date after an earlier pick, so it counts only when the cell's text
    // matches none of the names.
    const qint64 code = item->data(column, kTagRole).toLongLong();
    const int held = static_cast<int>(codes.indexOf(code));
    const int shown = static_cast<int>(names.indexOf(item->text(column)));
    int current = shown >= 0 ? shown : held;
    // A code the choices lack opens the menu on the nearest choice.
    // The choices need not be in the order of their codes: the closest
    // code wins, the lower one on a tie.
    if (current < 0) {
        // Example for a tag of 5 and codes 7 and 3: 7 is taken first at distance 2, then 3 has the
        // same distance and the lower code and replaces it. With no codes at all, `current` stays
        // -1.
        for (int i = 0; i < codes.size(); ++i) {
            const auto distance = [&](int at) { return qAbs(qint64(codes[at]) - qint64(code)); };
            if (current < 0 || distance(i) < distance(current)
                || (distance(i) == distance(current) && codes[i] < codes[current]))
                current = i;
        }
    }
    // Without prompts of its own the dialog asks through the toolkit's menu.
    WidgetPrompts plain(this);
    UserPrompts& prompts = m_prompts ? *m_prompts : plain;
    // Only the keyboard menu is given a position and a starting choice; a mouse press uses the
    // plain menu.
    const int picked = keyAt ? prompts.chooseFromMenuAt(names, *keyAt, current) : prompts.chooseFromMenu(names);
    // Worked out before columnClicked goes back to -1, its value while no cell is being chosen.
    const int entry = 2 * row + columnClicked - 1;
    columnClicked = -1;
    // Covers a menu closed without a pick and keeps the index within both lists.
    if (picked < 0 || picked >= names.size())
        return false;
    item->setText(column, names[picked]);
    // The size test guards against an entry beyond the end of the map: row 4, column 1 writes
    // entry 8 and so needs at least 9 entries.
    if (instrumentMap && entry < instrumentMap->size())
        (*instrumentMap)[entry] = codes[picked];
    return true;
}

// Changes the map as a whole for one instrument group. The rows are rewritten only when the helper
// returns true, and without a map the button does nothing.
void PasteSpecial::quickSelect(QuickSelect button)
{
    if (instrumentMap && PasteSpecialMap::quickSelect(*instrumentMap, button, moduleType))
        UpdateAllRows();
}

void PasteSpecial::pbtnPaste_Action()
{
    // Set before accept ends the modal loop, since ShowModal reads the flag as soon as exec
    // returns.
    okToPaste = true;
    accept();
}

void PasteSpecial::pbtnCancel_Action()
{
    // Clears the flag only; choices already written to the map are not taken back.
    okToPaste = false;
    reject();
}
