#pragma once
// The kit selector of an editor and its step arrows, bound to the editing
// cycle once for all four editors: picking an entry, stepping up or down (no
// wrap), keeping the entry's text live while the kit is renamed, and OK.
// Before the editor leaves the kit on show, whatever is still being typed
// in a cell of its grids is committed to it (the arrows never take the
// focus, so nothing else would end that typing before the next kit is shown).
//
// The selector reads its entries from the cycle as it draws them, and its
// menu as it opens: a list of hundreds of thousands of kits costs the
// editor no entry until the user looks at them.

#include <QPointer>
#include <QString>
#include <functional>

class EditingCycle;
class UserPrompts;
class QComboBox;
class QWidget;
class KitSelectorEntries;

class KitNavigation {
public:
    explicit KitNavigation(EditingCycle& cycle) : m_cycle(cycle) {}
    ~KitNavigation();
    KitNavigation(const KitNavigation&) = delete;
    KitNavigation& operator=(const KitNavigation&) = delete;

    // `window` holds the editor's grids; `showKit` shows the cycle's
    // current kit. Called once, after the selector exists.
    void bind(QWidget* window, QComboBox* selector, std::function<void()> showKit);

    // The selector's entries are the cycle's from now on, the current one
    // chosen; runs no handler.
    void fill();
    // The user picked entry `index`.
    void select(int index);
    // An arrow: the kit above (`up`) or below, if there is one.
    void step(bool up);
    // The current entry's text after its kit's name or comment changed.
    void rewriteCurrent();
    // OK: the typing ends in the kit it belongs to, then the list is rebuilt
    // from the clones.
    void ok(const QString& firstKitNumberText);
    // Cancel, Escape and the close box: the typing ends in its kit, then,
    // when any kit differs from what it was as the editor opened, the user
    // is asked "Discard the changes to N kits?" (Keep Editing is the default
    // and what Escape answers, so a second Escape never discards). True,
    // and the clones dropped, when the editor may close.
    bool cancel(UserPrompts* prompts);

private:
    EditingCycle& m_cycle;
    QWidget* m_window = nullptr;
    QComboBox* m_selector = nullptr;
    std::function<void()> m_showKit;
    QPointer<KitSelectorEntries> m_entries;  // the selector's; made by fill()

    void leave();
};
