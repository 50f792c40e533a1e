#pragma once
// The two kit lists of the main window as list controls: CopySourceListbox
// (the source library, which can only be copied from) and CopyDestListbox
// (the new library). Each binds its Edit handlers by item name, so a menu
// command reaches the list that holds the focus; each sets the Edit and MIDI
// items for its selected row before a menu opens or a shortcut is matched,
// and builds its own contextual menu. The operations themselves are
// ListControls, on the row models.

#include "library/ListControls.h"
#include "library/ListMenuRules.h"
#include "widgets/KitListView.h"

#include <QPointer>

class QMenu;

class CopyListboxBase : public KitListView {
    Q_OBJECT
public:
    using KitListView::KitListView;

    // The menu bar whose captions the contextual entries copy, and the
    // window and application a chosen entry goes on to when this list does
    // not handle it.
    void setMenuContext(const Menu* bar, MenuCommandTarget* window, MenuCommandTarget* application);
    // Registers this list's handlers on the operations (once).
    virtual void bindControls(ListControls& controls) = 0;

    // The enabling of the Edit and MIDI items for the selected row.
    void enableMenuItems(MenuState& state) override;
    // The item names the contextual menu offers now, in order.
    virtual QStringList contextMenuItems() const = 0;
    // Builds the contextual menu for the selected row; null when it would
    // hold no entry. A chosen entry runs as the Edit item of its name chosen
    // while this list has the focus.
    QMenu* buildContextMenu(QWidget* parent);
    // The contextual menu shown last, while it is open.
    QMenu* shownContextMenu() const { return m_shownMenu; }

protected:
    ListControls* m_controls = nullptr;
    ListMenuInputs inputs() const;
    virtual MenuSwitches menuRules(const ListMenuInputs& in) const = 0;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    const Menu* m_bar = nullptr;
    MenuCommandTarget* m_window = nullptr;
    MenuCommandTarget* m_application = nullptr;
    QPointer<QMenu> m_shownMenu;
};

class CopySourceListbox : public CopyListboxBase {
    Q_OBJECT
public:
    using CopyListboxBase::CopyListboxBase;
    void bindControls(ListControls& controls) override;
    QStringList contextMenuItems() const override { return sourceContextMenuItems(inputs()); }

protected:
    MenuSwitches menuRules(const ListMenuInputs& in) const override { return sourceListMenuRules(in); }
};

class CopyDestListbox : public CopyListboxBase {
    Q_OBJECT
public:
    using CopyListboxBase::CopyListboxBase;
    void bindControls(ListControls& controls) override;
    QStringList contextMenuItems() const override { return destContextMenuItems(inputs()); }

protected:
    MenuSwitches menuRules(const ListMenuInputs& in) const override { return destListMenuRules(in); }
};
