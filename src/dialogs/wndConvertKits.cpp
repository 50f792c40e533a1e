/*
 * Runs a modal dialog that assigns one source instrument to each destination pad, working directly
 * on the caller's map and erase flag. choosePadMap lends both to setup, which restores the initial
 * state and has initText build the rows and size the window, then runs the event loop and drops
 * the pointers. A pick goes at once into the cell and the map, and a toggle of the checkbox goes
 * at once into the flag. Convert settles the flag from the checkbox, while reject puts the old
 * flag back and shortens the map.
 */
#include "dialogs/wndConvertKits.h"

#include "library/UserPrompts.h"
#include "widgets/ButtonFocus.h"
#include "widgets/LayoutFont.h"
#include "widgets/PopupCellDelegate.h"
#include "widgets/WidgetPrompts.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <cmath>

namespace {

// The # words are placeholders that initText fills in, so these templates must be back in place
// before each use.
const char* const kTitle = "Convert #fromModule kits to #toModule kits";
const char* const kRearrangeTitle = "Rearrange #toModule instruments ";
const char* const kMessage =
    "Select the #fromModule instruments that you want to assign to each #toModule pad.";

constexpr int kWidth = 320;
constexpr int kHeight = 383;
constexpr int kListTop = 58;

// Case does not count, so "td-9" and "TD-9" are one model and lead to a rearrangement, not a
// conversion.
bool sameModel(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

// The window hints ask for a title bar without a close button. A null `prompts` is allowed:
// chooseSourceForRow then makes its own.
wndConvertKits::wndConvertKits(UserPrompts* prompts, QWidget* parent)
    : PadMapDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_prompts(prompts)
{
    setModal(true);
    setFont(layoutFont(font()));
    setFixedSize(kWidth, kHeight);

    ConversionMessage = new QLabel(this);
    ConversionMessage->setObjectName(QStringLiteral("ConversionMessage"));
    ConversionMessage->setGeometry(20, 14, 280, 32);
    ConversionMessage->setWordWrap(true);
    ConversionMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ConversionMessage->setTextInteractionFlags(Qt::NoTextInteraction);

    kitMapListBox = new QTreeWidget(this);
    kitMapListBox->setObjectName(QStringLiteral("kitMapListBox"));
    kitMapListBox->setGeometry(20, kListTop, 280, 255);
    kitMapListBox->setColumnCount(2);
    kitMapListBox->setRootIsDecorated(false);
    kitMapListBox->setItemsExpandable(false);
    kitMapListBox->setUniformRowHeights(true);
    kitMapListBox->setSortingEnabled(false);
    kitMapListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    kitMapListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    kitMapListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    kitMapListBox->setDragEnabled(false);
    kitMapListBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    kitMapListBox->setFrameShape(QFrame::Box);
    kitMapListBox->setLineWidth(1);
    kitMapListBox->setAttribute(Qt::WA_MacShowFocusRect, false);
    kitMapListBox->header()->setSectionsClickable(false);
    kitMapListBox->header()->setSectionsMovable(false);
    kitMapListBox->header()->setSectionResizeMode(QHeaderView::Fixed);
    kitMapListBox->header()->setStretchLastSection(true);
    // 280 * 40 / 100 gives the pad column 112 pixels; the stretched last section takes what
    // remains.
    kitMapListBox->setColumnWidth(0, 280 * 40 / 100);
    kitMapListBox->setItemDelegate(new PopupCellDelegate(kitMapListBox));
    watchMapList(kitMapListBox);

    pbtnConvert = new QPushButton(QStringLiteral("Convert"), this);
    pbtnConvert->setObjectName(QStringLiteral("pbtnConvert"));
    pbtnConvert->setGeometry(88, 345, 100, 22);
    pbtnConvert->setDefault(true);
    ButtonFocus::reachByTab(pbtnConvert);

    pbtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    pbtnCancel->setObjectName(QStringLiteral("pbtnCancel"));
    pbtnCancel->setGeometry(200, 345, 100, 22);
    // An auto-default button becomes the default while it has the focus; with this off, Cancel
    // does not take that role from Convert.
    pbtnCancel->setAutoDefault(false);
    ButtonFocus::reachByTab(pbtnCancel);

    chkPattern = new QCheckBox(QStringLiteral("Erase Pad Pattern Numbers"), this);
    chkPattern->setObjectName(QStringLiteral("chkPattern"));
    chkPattern->setGeometry(20, 315, 280, 20);

    setWindowTitle(QLatin1String(kTitle));
    ConversionMessage->setText(QLatin1String(kMessage));

    connect(pbtnConvert, &QPushButton::clicked, this, [this] { pbtnConvert_Action(); });
    connect(pbtnCancel, &QPushButton::clicked, this, [this] { pbtnCancel_Action(); });
    // toggled also fires when code changes the box, which is why such changes are wrapped in
    // m_settingUp.
    connect(chkPattern, &QCheckBox::toggled, this, [this](bool on) { chkPattern_Action(on); });
}

void wndConvertKits::resetToInitial()
{
    // Unchecking a box left checked by an earlier use emits toggled; the guard keeps that from
    // overwriting the caller's flag.
    m_settingUp = true;
    chkPattern->setChecked(false);
    // An earlier rearrangement may have hidden the box, and initText reads this state to compute
    // the window's height.
    chkPattern->setHidden(false);
    m_settingUp = false;
    setWindowTitle(QLatin1String(kTitle));
    ConversionMessage->setText(QLatin1String(kMessage));
    pbtnConvert->setText(QStringLiteral("Convert"));
    kitMapListBox->clear();
}

void wndConvertKits::setup(const drumUtilities::PadMapRequest& request, QVector<qint64>* map,
                           bool* erasePadPattern)
{
    m_map = map;
    m_erase = erasePadPattern;
    // Taken before the user can toggle the box, so reject has the original value to restore.
    m_eraseBefore = erasePadPattern ? *erasePadPattern : false;
    // Must come before initText, which replaces placeholders in the message label's current text
    // and would otherwise find the previous use's model names there.
    resetToInitial();
    fromModule = request.fromModule;
    toModule = request.toModule;
    fromModuleInstruments = request.fromModuleInstruments;
    toModuleInstruments = request.toModuleInstruments;
    initText();
}

bool wndConvertKits::choosePadMap(const drumUtilities::PadMapRequest& request, QVector<qint64>& map,
                                  bool& erasePadPattern)
{
    setup(request, &map, &erasePadPattern);
    const bool convert = exec() == QDialog::Accepted;
    // The pointers refer to the caller's variables, so they are dropped once the dialog has
    // closed; reject still needs them during exec.
    m_map = nullptr;
    m_erase = nullptr;
    return convert;
}

void wndConvertKits::initText()
{
    QString title;
    if (!sameModel(fromModule, toModule)) {
        title = QLatin1String(kTitle);
        pbtnConvert->setText(QStringLiteral("Convert"));
    } else {
        title = QLatin1String(kRearrangeTitle);
        pbtnConvert->setText(QStringLiteral("Rearrange"));
        // Models whose kits carry no pad pattern numbers.
        for (const char* m : {"TD-9", "TD-9v2", "TD-11", "TD-15", "TD-3", "TD-50", "TD-17"}) {
            if (sameModel(fromModule, QLatin1String(m))) {
                m_settingUp = true;
                // A hidden box must not stay checked, and this programmatic change must not reach
                // the caller's flag.
                chkPattern->setChecked(false);
                m_settingUp = false;
                chkPattern->setHidden(true);
            }
        }
    }

    auto fill = [this](QString text) {
        if (text.contains(QLatin1Char('#'))) {
            text.replace(QLatin1String("#fromModule"), fromModule);
            text.replace(QLatin1String("#toModule"), toModule);
        }
        return text;
    };
    ConversionMessage->setText(fill(ConversionMessage->text()));
    setWindowTitle(fill(title));

    kitMapListBox->clear();
    kitMapListBox->setHeaderLabels({toModule, fromModule + QStringLiteral(" Instruments")});

    // A null map counts as empty. The loop below then never reads through it, because the sizes
    // match only when there are no pads either.
    const qsizetype mapSize = m_map ? m_map->size() : 0;
    // The map must hold one entry per pad. On a mismatch the list stays empty and Convert is
    // disabled.
    if (toModuleInstruments.size() == mapSize) {
        for (qsizetype i = 0; i < toModuleInstruments.size(); ++i) {
            const qint64 source = m_map->at(i);
            // An entry outside the instrument list shows as a blank cell; the map keeps its value
            // until the user picks another.
            const QString sourceName = source >= 0 && source < fromModuleInstruments.size()
                ? fromModuleInstruments.at(source)
                : QString();
            new QTreeWidgetItem(kitMapListBox, {toModuleInstruments.at(i), sourceName});
        }
    }
    const int rows = kitMapListBox->topLevelItemCount();
    pbtnConvert->setEnabled(rows > 0);

    // One text line per row plus the heading; no scroll bars.
    const qreal h = QFontMetricsF(kitMapListBox->font()).height();
    const int rowHeight = static_cast<int>(h);
    static_cast<PopupCellDelegate*>(kitMapListBox->itemDelegate())->rowHeight = rowHeight;
    kitMapListBox->header()->setFixedHeight(rowHeight);
    // The 2 covers the one-pixel frame above and below. With 10 rows and a line height of 15, this
    // gives 11 * 15 + 2 = 167.
    const int listHeight = static_cast<int>((rows + 1) * h + 2);
    kitMapListBox->setGeometry(20, kListTop, 280, listHeight);

    const int buttonHeight = pbtnConvert->height();
    // isHidden reports the box's own state, whereas isVisible would be false until the dialog is
    // shown. For a list of 167, with the box 20 high and the buttons 22, the window is 307 high,
    // or 282 without the box.
    const int height = chkPattern->isHidden()
        ? listHeight + kListTop + 10 + buttonHeight + 25
        : listHeight + kListTop + 5 + chkPattern->height() + 10 + buttonHeight + 25;
    setFixedSize(kWidth, height);
    pbtnConvert->move(pbtnConvert->x(), height - 16 - buttonHeight);
    pbtnCancel->move(pbtnCancel->x(), height - 16 - pbtnCancel->height());
    chkPattern->move(chkPattern->x(), height - 48 - chkPattern->height());
    startOnFirstChangeableCell();
}

void wndConvertKits::cellPressed(int row, int column)
{
    // Destination names are not choices; a source cell opens the pop-up.
    if (column == 1)
        chooseSourceForRow(row);
}

bool wndConvertKits::chooseSourceForRow(int row)
{
    QTreeWidgetItem* item = kitMapListBox->topLevelItem(row);
    if (!item)
        return false;
    kitMapListBox->setCurrentItem(item, 1);
    // A menu opened from the keyboard comes up under the cell on the
    // choice the cell shows.
    const std::optional<QPoint> keyAt = keyboardMenuAt();
    // Names are matched by text, so with duplicates the first one is found; a blank cell normally
    // gives -1.
    int current = static_cast<int>(fromModuleInstruments.indexOf(item->text(1)));
    // A source the list lacks opens the menu on the nearest entry.
    if (current < 0 && m_map && row < m_map->size() && !fromModuleInstruments.isEmpty())
        current = static_cast<int>(qBound<qint64>(0, m_map->at(row), fromModuleInstruments.size() - 1));
    // Without prompts of its own the dialog asks through the toolkit's menu.
    WidgetPrompts plain(this);
    // `plain` lives to the end of the method, so the reference stays valid while the menu is open.
    UserPrompts& prompts = m_prompts ? *m_prompts : plain;
    const int picked = keyAt ? prompts.chooseFromMenuAt(fromModuleInstruments, *keyAt, current)
                             : prompts.chooseFromMenu(fromModuleInstruments);
    // A negative or out-of-range answer leaves both the cell and the map as they were.
    if (picked < 0 || picked >= fromModuleInstruments.size())
        return false;
    item->setText(1, fromModuleInstruments.at(picked));
    // The pick is in the caller's map before Convert is pressed. Without a map, only the cell
    // changes.
    if (m_map && row < m_map->size())
        (*m_map)[row] = picked;
    return true;
}

void wndConvertKits::pbtnConvert_Action()
{
    // Writes the flag even if the box was never touched: a caller's true would otherwise survive
    // beside an unchecked box. A hidden box counts as false.
    if (m_erase)
        *m_erase = !chkPattern->isHidden() && chkPattern->isChecked();
    accept();
}

void wndConvertKits::pbtnCancel_Action() { reject(); }

void wndConvertKits::reject()
{
    // A cancelled dialog changes nothing but the map's length, which is how
    // its callers tell a cancel.
    if (m_erase)
        *m_erase = m_eraseBefore;
    // A map of 12 entries comes back with 1; one with 0 or 1 entries keeps its length.
    if (m_map && m_map->size() > 1)
        m_map->resize(1);
    QDialog::reject();
}

void wndConvertKits::chkPattern_Action(bool checked)
{
    // Keeps the caller's flag in step with the user's clicks; reject undoes this on a cancel.
    if (!m_settingUp && m_erase)
        *m_erase = checked;
}
