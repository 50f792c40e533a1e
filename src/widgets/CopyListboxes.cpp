#include "widgets/CopyListboxes.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

void CopyListboxBase::setMenuContext(const Menu* bar, MenuCommandTarget* window, MenuCommandTarget* application)
{
    m_bar = bar;
    m_window = window;
    m_application = application;
}

ListMenuInputs CopyListboxBase::inputs() const
{
    if (!m_controls)
        return {};
    return describeList(rows(), m_controls->clipboard(), m_controls->editButtonEnabled(),
                        m_controls->clickedColumn());
}

void CopyListboxBase::enableMenuItems(MenuState& state)
{
    if (!m_controls) {
        KitListView::enableMenuItems(state);
        return;
    }
    const MenuSwitches switches = menuRules(inputs());
    for (auto it = switches.constBegin(); it != switches.constEnd(); ++it)
        state.set(it.key(), it.value());
    // Rules added to this list from outside come after its own.
    KitListView::enableMenuItems(state);
}

QMenu* CopyListboxBase::buildContextMenu(QWidget* parent)
{
    const QStringList names = contextMenuItems();
    if (names.isEmpty())
        return nullptr;
    auto* menu = new QMenu(parent);
    for (const QString& name : names) {
        // A copy of the menu bar's item: its name and its caption now (the
        // model-dependent captions included).
        const QAction* item = m_bar ? m_bar->item(name) : nullptr;
        QAction* a = menu->addAction(item ? item->text() : name);
        a->setObjectName(name);
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [this, name] {
            dispatchMenuItem(name, {this, m_window, m_application});
        });
    }
    return menu;
}

void CopyListboxBase::contextMenuEvent(QContextMenuEvent* e)
{
    // The menu describes the selected row, wherever the click fell.
    // No entry: no menu, and the request goes no further.
    e->accept();
    QMenu* menu = buildContextMenu(this);
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_shownMenu = menu;
    menu->popup(e->globalPos());
}

void CopyListboxBase::keyPressEvent(QKeyEvent* e)
{
    // Qt's item views copy cell text to the system clipboard on the copy
    // keys by themselves; here those keys belong to the Edit menu alone,
    // and do nothing while its item is disabled.
    if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Paste)) {
        e->accept();
        return;
    }
    KitListView::keyPressEvent(e);
}

void CopySourceListbox::bindControls(ListControls& c)
{
    m_controls = &c;
    using W = ListControls::Which;
    MenuHandlers& h = menuHandlers();
    h.bind(QStringLiteral("EditCopy"), [&c] { return c.copyToClip(W::Source); });
    h.bind(QStringLiteral("EditSelectAll"), [&c] { c.selectAll(W::Source); return true; });
    h.bind(QStringLiteral("EditSelectNone"), [&c] { c.selectNone(W::Source); return true; });
    h.bind(QStringLiteral("EditSwapHeadandRim"), [&c] { return c.swapHeadRim(W::Source); });
    h.bind(QStringLiteral("EditKit"), [&c] { c.editKits(W::Source); return false; });
    h.bind(QStringLiteral("EditChangeRideBell"), [&c] { c.changeRideBell(W::Source); return false; });
}

void CopyDestListbox::bindControls(ListControls& c)
{
    m_controls = &c;
    using W = ListControls::Which;
    MenuHandlers& h = menuHandlers();
    h.bind(QStringLiteral("EditCopy"), [&c] { return c.copyToClip(W::New); });
    h.bind(QStringLiteral("EditPaste"), [&c] { return c.pasteFromClip(); });
    h.bind(QStringLiteral("EditSelectAll"), [&c] { c.selectAll(W::New); return true; });
    h.bind(QStringLiteral("EditCut"), [&c] { return c.cutToClip(); });
    h.bind(QStringLiteral("EditKit"), [&c] { c.editKits(W::New); return false; });
    h.bind(QStringLiteral("EditSelectNone"), [&c] { c.selectNone(W::New); return true; });
    h.bind(QStringLiteral("EditDeleteAll"), [&c] { c.deleteAll(); return true; });
    h.bind(QStringLiteral("EditDeleteSelection"), [&c] { c.deleteSelection(); return true; });
    h.bind(QStringLiteral("EditSwapHeadandRim"), [&c] { return c.swapHeadRim(W::New); });
    h.bind(QStringLiteral("EditPasteHead"), [&c] { return c.pasteInstrument(1); });
    h.bind(QStringLiteral("EditPasteRim"), [&c] { return c.pasteInstrument(2); });
    h.bind(QStringLiteral("EditChangeRideBell"), [&c] { c.changeRideBell(W::New); return false; });
    h.bind(QStringLiteral("EditPasteToAllKits"), [&c] { return c.pasteToAllKits(); });
    h.bind(QStringLiteral("EditPasteSpecial"), [&c] { c.pasteSpecial(); return true; });
}
