#pragma once
// The main menu bar, built from one table of items. Items are found by name
// (letter case ignored); commands are handlers bound to item names by the
// application, the main window and the two library lists; enabling starts
// from each item's auto-enable flag at every update and the enabling rules
// of the window and of the focused list then set the items they govern.

#include <QAction>
#include <QHash>
#include <QMenuBar>
#include <QString>
#include <QVector>
#include <functional>

struct MenuItemDef {
    enum Kind { Entry, Ordinary, Separator, Quit, AppMenu };
    QString menu;       // name of the top-level entry the item belongs to
    QString name;
    QString caption;    // with its "&" mnemonic marker
    QString shortcut;   // "Cmd+O", "Cmd+Option+V", "Cmd+Shift+Z, Cmd+Y" (either); empty for none
    bool autoEnabled = true;
    Kind kind = Ordinary;
};

// Every entry and item of the bar, in building order: each top-level entry
// (kind Entry) is followed by its items.
const QVector<MenuItemDef>& menuTable();
// "Cmd" is the Control key here and "Option" the Alt key.
QKeySequence shortcutFromText(const QString& text);
// Each of the comma-separated keys of an item.
QList<QKeySequence> shortcutsFromText(const QString& text);

// Enabled states by item name (letter case ignored).
class MenuState {
public:
    void set(const QString& name, bool enabled) { m_enabled.insert(name.toLower(), enabled); }
    bool isEnabled(const QString& name) const { return m_enabled.value(name.toLower(), false); }
    bool contains(const QString& name) const { return m_enabled.contains(name.toLower()); }
    // Every item of the table with its auto-enable flag.
    static MenuState fromAutoEnable();

private:
    QHash<QString, bool> m_enabled;
};

// Handlers bound by item name; a handler returns whether it handled the item.
class MenuHandlers {
public:
    using Handler = std::function<bool()>;
    void bind(const QString& name, Handler h) { m_handlers.insert(name.toLower(), std::move(h)); }
    bool binds(const QString& name) const { return m_handlers.contains(name.toLower()); }
    // Runs the handler bound to `name` through `around` from now on (which
    // calls it, or not); nothing when the name is not bound.
    void wrap(const QString& name, std::function<bool(const Handler& inner)> around)
    {
        const auto it = m_handlers.find(name.toLower());
        if (it == m_handlers.end())
            return;
        *it = [inner = *it, around = std::move(around)] { return around(inner); };
    }
    bool run(const QString& name) const
    {
        const auto it = m_handlers.constFind(name.toLower());
        return it != m_handlers.constEnd() && (*it)();
    }

private:
    QHash<QString, Handler> m_handlers;
};

// Something that answers menu items: the application, a window, a list.
class MenuCommandTarget {
public:
    virtual ~MenuCommandTarget() = default;
    virtual MenuHandlers& menuHandlers() = 0;
    // Enabling rules; the default governs nothing.
    virtual void enableMenuItems(MenuState& state) { (void)state; }
};

// Runs the handlers bound to `name` along `chain` (focused list, then active
// window, then application; null entries are skipped) until one answers
// true. Returns false when nobody binds the name.
bool dispatchMenuItem(const QString& name, const QVector<MenuCommandTarget*>& chain);
// Turns off every command item of the table that no target of `chain` binds
// (the quit command excepted: the window answers it itself), since choosing
// it would do nothing.
void switchOffUnanswered(MenuState& state, const QVector<MenuCommandTarget*>& chain);

class Menu : public QMenuBar {
    Q_OBJECT
public:
    explicit Menu(QWidget* parent = nullptr);

    // The item (or top-level entry) of that name, or null.
    QAction* item(const QString& name) const;
    // Sets every item's enabled state from `state` (items it lacks: disabled).
    void applyState(const MenuState& state);

signals:
    // A command item was chosen.
    void itemChosen(const QString& name);
    // A menu is about to open: enabling must be recomputed now.
    void updateNeeded();

private:
    QHash<QString, QAction*> m_items;  // first item of each name
    QVector<QAction*> m_all;
    QVector<QString> m_allNames;
};
