/*
 * Runs the COSM editing window: it lays out the controls, shows one kit of the editing cycle in a
 * parameter grid and applies commands to single pads. A change of kit goes through the navigation
 * helper to showKit, which hands the kit to the grid and refills it for the side chosen by the
 * radio buttons. Pad commands come from the Edit menu, which uses the selected row, or from the
 * context menu, which uses the row recorded for the pop-up; both end in the same copy, paste and
 * swap methods. Those change the kit first and then refill the grid. initKit must succeed before
 * the window has anything to show.
 */
#include "editors/COSMEditor.h"

#include "widgets/NameValidator.h"
#include "widgets/PopupComboBox.h"
#include "editors/COSMColumns.h"
#include "editors/EditorLayout.h"
#include "editors/EditorSend.h"
#include "editors/KitControls.h"
#include "editors/ParameterGridView.h"
#include "kits/gen2DrumKit.h"
#include "library/KitRowModel.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

// Size of the content area alone; the menu bar's height is added wherever the window is sized.
constexpr int kWidth = 800;
constexpr int kHeight = 360;
constexpr double kHeightBase = 100;  // the window's height above and below the rows

EditingCycleOptions cycleOptions(const EditorContext& context)
{
    EditingCycleOptions o;
    o.setupKind = QStringLiteral("TD0");
    // A context without a name length falls back to 12, the same fallback the name field uses, so
    // the two must be changed together.
    o.nameWidth = context.kitNameLen > 0 ? context.kitNameLen : 12;
    return o;
}

} // namespace

// The order matters: createControls connects the grid's selection signal to a slot that uses the
// menu actions, and it parents every control to m_content, so the menu and m_content have to exist
// first.
COSMEditor::COSMEditor(const EditorContext& context, QWidget* parent)
    : EditorWindow(context, cycleOptions(context), false, parent), m_grid(m_context.prompts)
{
    setObjectName(QStringLiteral("COSMEditor"));
    setWindowTitle(QStringLiteral("Edit COSM Parameters"));
    createMenu();
    m_content = new QWidget(this);
    createControls();
    setMinimumSize(kWidth, kHeight + COSMMenu->sizeHint().height());
    setMaximumSize(32000, 32000);
    resize(kWidth, kHeight + COSMMenu->sizeHint().height());
}

// Left to Qt, m_content would be deleted as a child in the base class destructor, when m_grid is
// already gone.
COSMEditor::~COSMEditor()
{
    // The controls go before the grid they show and the cycle they edit.
    delete m_content;
}

// Null when there is no kit or when it is not a gen2DrumKit. The columns ask again on each use, so
// no pointer is kept across a change of kit.
gen2DrumKit* COSMEditor::kit() const { return dynamic_cast<gen2DrumKit*>(m_cycle.kitToEdit().get()); }

bool COSMEditor::headSide() const { return rdoBtnHead->isChecked(); }

// --- building --------------------------------------------------------------------

void COSMEditor::createMenu()
{
    COSMMenu = new QMenuBar(this);
    COSMMenu->setObjectName(QStringLiteral("COSMMenu"));
    // Keeps the bar inside the window on every platform; layoutControls and the window heights
    // count on it taking up space there.
    COSMMenu->setNativeMenuBar(false);
    COSMEditMenu = COSMMenu->addMenu(QStringLiteral("&Edit"));
    COSMEditMenu->setObjectName(QStringLiteral("COSMEditMenu"));
    // A null `run` marks the three paste commands, which share pasteInstrument and differ in
    // `mode`; the other commands ignore `mode`.
    auto add = [this](const char* name, const char* caption, const char* key, void (COSMEditor::*run)(int),
                      int mode) {
        QAction* a = COSMEditMenu->addAction(QLatin1String(caption));
        a->setObjectName(QLatin1String(name));
        a->setShortcut(QKeySequence(QLatin1String(key)));
        // The shortcut works wherever the focus is within this window.
        a->setShortcutContext(Qt::WindowShortcut);
        // Chosen from the menu or by its shortcut (neither takes the focus),
        // the command acts on the pad once the open cell's typing is in it.
        connect(a, &QAction::triggered, this, [this, run, mode] {
            ParameterGridView::commitOpenEdits(this);
            runOnSelectedRow([this, run, mode](int r) {
                if (run)
                    (this->*run)(r);
                else
                    pasteInstrument(r, mode);
            });
        });
        return a;
    };
    COSMEditCopy = add("COSMEditCopy", "&Copy", "Ctrl+C", &COSMEditor::copyInstrument, 0);
    COSMEditPaste = add("COSMEditPaste", "&Paste", "Ctrl+V", nullptr, 0);
    COSMEditPasteHead = add("COSMEditPasteHead", "Paste &Head Only", "Ctrl+H", nullptr, 1);
    COSMEditPasteRim = add("COSMEditPasteRim", "Paste &Rim Only", "Ctrl+R", nullptr, 2);
    COSMEditSwapHeadRim = add("COSMEditSwapHeadRim", "S&wap Head/Rim", "Ctrl+W", &COSMEditor::SwapHead_Rim, 0);
    connect(COSMEditMenu, &QMenu::aboutToShow, this, &COSMEditor::Event_EnableMenuItems);
    // Sets the starting state, since no signal has asked for it yet.
    Event_EnableMenuItems();
}

void COSMEditor::createControls()
{
    // Every control has the window's font (EditorLayout).
    auto place = [this](QWidget* w, const char* name, int x, int y, int width, int height) {
        // Gives ownership to m_content, which is why the controls are created without a parent.
        // The coordinates that follow are therefore relative to the area below the menu bar.
        w->setParent(m_content);
        w->setObjectName(QLatin1String(name));
        w->setGeometry(x, y, width, height);
    };

    closeEditor = new QPushButton(QStringLiteral("OK"));
    place(closeEditor, "closeEditor", 598, 330, 90, 22);
    // Enter presses OK. The other buttons have auto-default turned off, so they do not take over
    // that role when they get the focus.
    closeEditor->setDefault(true);

    kitSelector = new PopupComboBox;
    place(kitSelector, "kitSelector", 10, 14, 160, 20);

    nextkit = new StepArrows;
    place(nextkit, "nextkit", 175, 13, 13, 23);

    rdoBtnHead = new QRadioButton(QStringLiteral("Head"));
    place(rdoBtnHead, "rdoBtnHead", 380, 14, 75, 20);
    // The checked button is the only record of the side: headSide() reads it, and the columns read
    // headSide().
    rdoBtnHead->setChecked(true);
    rdoBtnRim = new QRadioButton(QStringLiteral("Rim"));
    place(rdoBtnRim, "rdoBtnRim", 460, 14, 75, 20);

    midiBtn = new QPushButton(QStringLiteral("Send To TD"));
    place(midiBtn, "midiBtn", 650, 12, 140, 22);
    midiBtn->setAutoDefault(false);

    instrList = new ParameterGridView(m_grid);
    place(instrList, "instrList", 0, 45, 800, 275);

    cancelEditor = new QPushButton(QStringLiteral("Cancel"));
    place(cancelEditor, "cancelEditor", 700, 330, 90, 22);
    cancelEditor->setAutoDefault(false);

    editKitName = new QLineEdit;
    place(editKitName, "editKitName", 255, 13, 115, 20);
    editKitName->setMaxLength(m_context.kitNameLen > 0 ? m_context.kitNameLen : 12);
    editKitName->setValidator(new NameValidator(editKitName));
    EditorLayout::fitKitFields(this, kitSelector,
                               EditorLayout::widestEntry(m_context.maxKitCount, editKitName->maxLength()),
                               {editKitName});

    StaticText1 = new QLabel(QStringLiteral("Name:"));
    place(StaticText1, "StaticText1", 211, 14, 40, 20);
    StaticText1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Each call links one pair, so the chain runs from OK through the fields and the grid to
    // Cancel; a new control has to be linked in between.
    setTabOrder(closeEditor, kitSelector);
    setTabOrder(kitSelector, editKitName);
    setTabOrder(editKitName, rdoBtnHead);
    setTabOrder(rdoBtnHead, rdoBtnRim);
    setTabOrder(rdoBtnRim, midiBtn);
    setTabOrder(midiBtn, instrList);
    setTabOrder(instrList, cancelEditor);

    // The grid's columns and edit kinds, over the kit on show and the side.
    auto kitOnShow = [this] { return kit(); };
    auto side = [this] { return headSide(); };
    m_grid.setColumns(COSMColumns::columns(kitOnShow, side));
    m_grid.setTypedCommit(COSMColumns::kTuning, COSMColumns::tuning(kitOnShow, side));
    m_grid.refresh = [this] { updateParams(headSide()); };
    // The menu is built anew from contextMenuItems each time. The text is copied into the closure
    // because `item` is gone by the time an action fires.
    instrList->fillContextMenu = [this](QMenu& menu, int, int) {
        for (const ContextItem& item : contextMenuItems()) {
            QAction* a = menu.addAction(item.text);
            a->setEnabled(item.enabled);
            connect(a, &QAction::triggered, this, [this, text = item.text] { contextMenuAction(text); });
        }
    };

    connect(closeEditor, &QPushButton::clicked, this, &COSMEditor::closeEditor_Action);
    connect(cancelEditor, &QPushButton::clicked, this, &COSMEditor::cancelEditor_Action);
    connect(kitSelector, &QComboBox::currentIndexChanged, this, &COSMEditor::kitSelector_Change);
    m_nav.bind(this, kitSelector, [this] { showKit(); });
    connect(nextkit, &StepArrows::up, this, &COSMEditor::nextkit_Up);
    connect(nextkit, &StepArrows::down, this, &COSMEditor::nextkit_Down);
    // A tuning still open for typing belongs to the side shown when it was
    // typed: it is committed as a button goes down, before the side turns.
    for (QRadioButton* side : {rdoBtnHead, rdoBtnRim})
        connect(side, &QRadioButton::pressed, this, [this] { ParameterGridView::commitOpenEdits(this); });
    // clicked comes after the button's state has changed and is not emitted by setChecked, so only
    // the user's clicks arrive here.
    connect(rdoBtnHead, &QRadioButton::clicked, this, [this] { updateParams(true); });
    connect(rdoBtnRim, &QRadioButton::clicked, this, [this] { updateParams(false); });
    connect(midiBtn, &QPushButton::clicked, this, &COSMEditor::midiBtn_Action);
    connect(editKitName, &QLineEdit::textChanged, this, &COSMEditor::editKitName_TextChange);
    connect(&m_grid, &ParameterGrid::selectedRowChanged, this, &COSMEditor::Event_EnableMenuItems);
}

void COSMEditor::layoutControls()
{
    const int bar = COSMMenu->sizeHint().height();
    COSMMenu->setGeometry(0, 0, width(), bar);
    m_content->setGeometry(0, bar, width(), height() - bar);
    // At the starting size of 800 by 360 these formulas give the positions set in createControls:
    // OK at 800 - 112 - 90 = 598, Cancel at 700, both at y = 360 - 8 - 22 = 330, and a grid height
    // of 360 - 45 - 40 = 275.
    const int w = m_content->width();
    const int h = m_content->height();
    // Locked to the right and the bottom edges: OK, Cancel and Send keep
    // their distances; the grid stretches both ways.
    closeEditor->move(w - 112 - 90, h - 8 - 22);
    cancelEditor->move(w - 10 - 90, h - 8 - 22);
    midiBtn->move(w - 10 - midiBtn->width(), 12);
    // The grid begins 45 below the menu bar and leaves 40 for the bottom buttons; qMax keeps the
    // height from going negative in a very low window.
    instrList->setGeometry(0, 45, w, qMax(0, h - 45 - 40));
}

void COSMEditor::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutControls();
}

// --- opening, kits and closing -------------------------------------------------------

bool COSMEditor::initKit(KitRowModel& list, int row)
{
    if (!m_cycle.open(list, row)) {
        // Nothing to edit: the editor closes before it is shown.
        closeUnasked();
        return false;
    }
    gen2DrumKit* k = kit();
    const qint64 n = m_cycle.kitToEdit()->instrumentCount();
    // A kit that is not a gen2DrumKit gets the shorter list of names. The list is then cut to the
    // kit's instrument count: 15 names with a count of 12 leave the first 12, while a larger count
    // leaves all the names.
    const QStringList names = COSMColumns::padNames(k ? k->isTD20() : false);
    m_grid.setPadNames(names.mid(0, static_cast<int>(qMin<qint64>(n, names.size()))));
    m_nav.fill();
    showKit();

    const double h = QFontMetricsF(instrList->font()).height();
    // Needs the row count, so it comes after the pad names are set. The result is kept without the
    // menu bar, which is added for the window's minimum and actual height.
    m_fittedHeight = EditingCycle::windowHeight(kHeightBase, m_grid.rowCount(), h);
    const int bar = COSMMenu->sizeHint().height();
    setMinimumHeight(m_fittedHeight + bar);
    resize(width(), m_fittedHeight + bar);
    midiBtn->setText(QStringLiteral("Send To ") + m_context.modelName);
    return true;
}

void COSMEditor::showKit()
{
    // Setting the name field emits textChanged; the flag stops editKitName_TextChange from taking
    // that for typing and renaming the kit.
    m_ignoreListChange = true;
    // The grid gets the new kit before updateParams fills the cells.
    m_grid.setKit(m_cycle.kitToEdit());
    if (const DrumKitPtr k = m_cycle.kitToEdit())
        editKitName->setText(k->getName());
    updateParams(headSide());
    m_ignoreListChange = false;
}

void COSMEditor::kitSelector_Change(int index)
{
    // The selector and both arrows go through m_nav, which was given showKit as its callback when
    // it was bound.
    m_nav.select(index);
}

void COSMEditor::nextkit_Up()
{
    m_nav.step(true);
}

void COSMEditor::nextkit_Down()
{
    m_nav.step(false);
}

void COSMEditor::editKitName_TextChange(const QString& text)
{
    if (m_ignoreListChange || !m_cycle.kitToEdit())
        return;
    // The kit is renamed first, so that the selector entry is rewritten with the new name.
    m_cycle.rename(text);
    m_nav.rewriteCurrent();
}

void COSMEditor::closeEditor_Action() { okAndClose(); }

void COSMEditor::cancelEditor_Action() { reject(); }

// --- the grid -------------------------------------------------------------------------

void COSMEditor::updateParams(bool head)
{
    // Without a kit neither the buttons nor the grid are touched.
    if (!m_cycle.kitToEdit())
        return;
    // The columns read the side from the radio buttons.
    if (head != headSide()) {
        // A caller may ask for the side not shown, e.g. false while Head is checked. Checking one
        // button unchecks the other, so both are kept silent while they change, and the grid is
        // filled once below.
        const QSignalBlocker b1(rdoBtnHead);
        const QSignalBlocker b2(rdoBtnRim);
        (head ? rdoBtnHead : rdoBtnRim)->setChecked(true);
    }
    m_grid.fill();
}

void COSMEditor::refresh() { updateParams(headSide()); }

// --- clipboard and menus -------------------------------------------------------------

void COSMEditor::copyInstrument(int row)
{
    // Rows count from 0 and pads from 1, so row 0 is pad 1. The side on show plays no part in the
    // copy; the head or rim is chosen when pasting.
    if (const DrumKitPtr k = m_cycle.kitToEdit())
        m_instrClipboard = k->getInstrument(row + 1);
    // The first copy is what makes the paste commands available, so the menu is brought up to date
    // at once.
    Event_EnableMenuItems();
}

void COSMEditor::pasteInstrument(int row, int mode)
{
    const DrumKitPtr k = m_cycle.kitToEdit();
    // Disabled menu items normally prevent this case, but the method is public and can be called
    // directly.
    if (!k || m_instrClipboard.isEmpty())
        return;
    k->pasteInstrument(row + 1, m_instrClipboard, mode);
    refresh();
}

void COSMEditor::SwapHead_Rim(int row)
{
    const DrumKitPtr k = m_cycle.kitToEdit();
    if (!k)
        return;
    k->swapHeadAndRim(row + 1);
    // The swap changes both sides of the pad, so the side on show must be read again.
    refresh();
}

void COSMEditor::runOnSelectedRow(const std::function<void(int)>& action)
{
    const int r = m_grid.selectedRow();
    // -1 means that no row is selected, and the command is then dropped.
    if (r != -1)
        action(r);
}

void COSMEditor::Event_EnableMenuItems()
{
    // Copy and swap need a selected row; the pastes need a filled clipboard as well. Disabling an
    // action also disables its shortcut.
    const bool row = m_grid.selectedRow() != -1;
    const bool clip = !m_instrClipboard.isEmpty();
    COSMEditCopy->setEnabled(row);
    COSMEditSwapHeadRim->setEnabled(row);
    for (QAction* a : {COSMEditPaste, COSMEditPasteHead, COSMEditPasteRim})
        a->setEnabled(row && clip);
}

QList<COSMEditor::ContextItem> COSMEditor::contextMenuItems() const
{
    const bool clip = !m_instrClipboard.isEmpty();
    // These texts double as the commands' keys: contextMenuAction compares against the same words,
    // so a change here needs the same change there.
    return {{QStringLiteral("Copy"), true},
            {QStringLiteral("Paste"), clip},
            {QStringLiteral("Paste Head Only"), clip},
            {QStringLiteral("Paste Rim Only"), clip},
            {QStringLiteral("Swap Head/Rim"), true}};
}

void COSMEditor::contextMenuAction(const QString& text)
{
    // The row recorded for the pop-up is used, which need not be the selected one. The check drops
    // the command if that row is unset or beyond the rows now in the grid.
    const int r = m_grid.popRow();
    if (r == -1 || r >= m_grid.rowCount())
        return;
    // Compares the whole text, ignoring case, so "Paste" does not match "Paste Head Only".
    auto is = [&text](const char* s) { return text.compare(QLatin1String(s), Qt::CaseInsensitive) == 0; };
    if (is("Copy"))
        copyInstrument(r);
    else if (is("Paste"))
        pasteInstrument(r, 0);
    else if (is("Paste Head Only"))
        pasteInstrument(r, 1);
    else if (is("Paste Rim Only"))
        pasteInstrument(r, 2);
    else if (is("Swap Head/Rim"))
        SwapHead_Rim(r);
}

// --- sending --------------------------------------------------------------------------

void COSMEditor::midiBtn_Action()
{
    const DrumKitPtr k = m_cycle.kitToEdit();
    if (!k)
        return;
    // Sends the kit as it stands in the editor, with the changes made so far, without waiting for
    // OK.
    EditorSend::sendKit(m_context, *k, m_cycle.kitNumber(), this);
    // Makes the editor the active window again once sendKit has returned.
    activateWindow();
}
