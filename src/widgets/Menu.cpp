/*
 * Builds the menu bar from a single static table and routes chosen items, by name, to whoever has
 * bound them. The constructor walks the table once, turning each row into a menu, a separator or
 * an action; a triggered action emits its table name, and an opening menu asks for fresh enabled
 * states. Those states start from the table's flags, can be narrowed to the commands a chain of
 * targets binds, and reach the actions through applyState. Dispatching walks the same kind of
 * chain, so a name's spelling in the table is what ties action, state and handler together.
 */
#include "widgets/Menu.h"

#include <QMenu>

#include <algorithm>

namespace {

MenuItemDef entry(const char* name, const char* caption)
{
    // An entry names itself as its own menu, and its items repeat that name in their first field
    // to be placed under it.
    return {QString::fromLatin1(name), QString::fromLatin1(name), QString::fromLatin1(caption), QString(),
            true, MenuItemDef::Entry};
}

MenuItemDef item(const char* menu, const char* name, const char* caption, const char* shortcut, bool autoOn,
                  MenuItemDef::Kind kind = MenuItemDef::Ordinary)
{
    return {QString::fromLatin1(menu), QString::fromLatin1(name), QString::fromLatin1(caption),
            QString::fromLatin1(shortcut), autoOn, kind};
}

MenuItemDef separator(const char* menu, const char* name)
{
    // The constructor goes by the kind, so the "-" caption is never put on screen.
    return {QString::fromLatin1(menu), QString::fromLatin1(name), QStringLiteral("-"), QString(), true,
            MenuItemDef::Separator};
}

} // namespace

const QVector<MenuItemDef>& menuTable()
{
    // Built on the first call and kept for the life of the program, so references to its rows stay
    // valid. An item must come after the entry it names, or the constructor finds no menu to add
    // it to.
    static const QVector<MenuItemDef> table = {
        entry("FileMenu", "&File"),
        item("FileMenu", "FileOpen", "&Open", "Cmd+O", true),
        item("FileMenu", "FileSave", "&Save", "Cmd+S", false),
        item("FileMenu", "FileSaveIndividualKits", "Save Individual Kits", "", false),
        separator("FileMenu", "UntitledSeparator2"),
        item("FileMenu", "FileSplitBulkDump", "Split Bulk Dump", "", true),
        item("FileMenu", "FileTestBulkDump", "Test Bulk Dump", "", true),
        separator("FileMenu", "UntitledSeparator3"),
        item("FileMenu", "FileQuit", "&Quit", "Cmd+Q", true, MenuItemDef::Quit),
        item("FileMenu", "UntitledMenu4", "", "", true),

        entry("UntitledMenu3", ""),

        entry("EditMenu", "&Edit"),
        // Their captions name the step they take back or make again.
        item("EditMenu", "EditUndo", "&Undo", "Cmd+Z", false),
        item("EditMenu", "EditRedo", "Red&o", "Cmd+Shift+Z, Cmd+Y", false),
        separator("EditMenu", "UntitledSeparator5"),
        item("EditMenu", "EditChangeInstrument", "Change Instrument", "Cmd+I", true),
        item("EditMenu", "EditRename", "Rename", "Cmd+N", true),
        separator("EditMenu", "UntitledSeparator4"),
        item("EditMenu", "EditCut", "Cu&t", "Cmd+X", true),
        item("EditMenu", "EditCopy", "&Copy", "Cmd+C", true),
        separator("EditMenu", "UntitledSeparator1"),
        item("EditMenu", "EditPaste", "&Paste", "Cmd+V", true),
        item("EditMenu", "EditPasteSpecial", "Paste Special", "Cmd+Option+V", true),
        item("EditMenu", "EditPasteHead", "Paste &Head Only", "Cmd+H", true),
        item("EditMenu", "EditPasteRim", "Paste &Rim Only", "Cmd+R", true),
        item("EditMenu", "EditPasteToAllKits", "Paste To All &Kits", "Cmd+K", false),
        separator("EditMenu", "UntitledItem"),
        item("EditMenu", "EditSelectAll", "Select &All", "Cmd+A", true),
        item("EditMenu", "EditSelectNone", "Select &None", "", true),
        item("EditMenu", "EditDeleteAll", "&Delete All", "Cmd+D", true),
        item("EditMenu", "EditDeleteSelection", "De&lete Selection", "Cmd+L", true),
        separator("EditMenu", "UntitledSeparator"),
        item("EditMenu", "EditKit", "&Edit COSM", "Cmd+E", false),
        item("EditMenu", "EditSwapHeadandRim", "S&wap Head/Rim", "Cmd+W", false),
        item("EditMenu", "EditChangeRideBell", "Change Ride &Bell", "Cmd+B", false),
        item("EditMenu", "UntitledMenu2", "", "", true),
        item("EditMenu", "UntitledMenu1", "", "", true, MenuItemDef::AppMenu),

        entry("MIDIMenu", "&MIDI"),
        item("MIDIMenu", "MIDISendSysex", "Send Sysex File", "", true),
        item("MIDIMenu", "MIDIGetSysex", "Receive Sysex Data", "", true),
        separator("MIDIMenu", "UntitledSeparator0"),
        item("MIDIMenu", "MIDISendAll", "Send &All Kits", "", false),
        item("MIDIMenu", "MIDISendKit", "Send &Selected Kits", "Cmd+M", false),

        entry("HelpMenu", "&Help"),
        item("HelpMenu", "HelpInstructions", "&Users Guide", "", true),
        separator("HelpMenu", "UntitledItem"),
        item("HelpMenu", "HelpAbout", "About Pelorian", "", true, MenuItemDef::AppMenu),

        entry("UntitledMenu0", ""),
    };
    return table;
}

QKeySequence shortcutFromText(const QString& text)
{
    if (text.isEmpty())
        return QKeySequence();
    // "Cmd+Option+V" splits into three parts and is joined again as "Ctrl+Alt+V"; parts such as
    // "Shift" or a letter pass through unchanged.
    QStringList parts = text.split(QLatin1Char('+'));
    for (QString& p : parts) {
        if (p.compare(QLatin1String("Cmd"), Qt::CaseInsensitive) == 0)
            p = QStringLiteral("Ctrl");
        else if (p.compare(QLatin1String("Option"), Qt::CaseInsensitive) == 0)
            p = QStringLiteral("Alt");
    }
    // Portable text is read with the untranslated key names, so the table works the same in any
    // user language.
    return QKeySequence(parts.join(QLatin1Char('+')), QKeySequence::PortableText);
}

QList<QKeySequence> shortcutsFromText(const QString& text)
{
    QList<QKeySequence> keys;
    // "Cmd+Shift+Z, Cmd+Y" gives two keys. Without the trim the second would start with a space,
    // and its " Cmd" would not be recognised as a modifier. An empty text gives an empty list.
    for (const QString& one : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        keys << shortcutFromText(one.trimmed());
    return keys;
}

MenuState MenuState::fromAutoEnable()
{
    MenuState s;
    // States are kept by name alone, so for a name used twice, such as UntitledItem, the later
    // row's flag stands.
    for (const MenuItemDef& def : menuTable())
        s.set(def.name, def.autoEnabled);
    return s;
}

bool dispatchMenuItem(const QString& name, const QVector<MenuCommandTarget*>& chain)
{
    // A handler that answers false has not handled the command: the next
    // target that binds the name gets it.
    bool bound = false;
    for (MenuCommandTarget* t : chain) {
        if (!t || !t->menuHandlers().binds(name))
            continue;
        // Set before the handler runs: the result says that somebody binds the name, even if every
        // handler then declines it.
        bound = true;
        if (t->menuHandlers().run(name))
            break;
    }
    return bound;
}

// This only switches items off, so it belongs after the enabling rules; a rule run later could
// turn an unanswered item on again.
void switchOffUnanswered(MenuState& state, const QVector<MenuCommandTarget*>& chain)
{
    for (const MenuItemDef& def : menuTable()) {
        if (def.kind != MenuItemDef::Ordinary && def.kind != MenuItemDef::AppMenu)
            continue;
        const bool answered = std::any_of(chain.begin(), chain.end(), [&def](MenuCommandTarget* t) {
            return t && t->menuHandlers().binds(def.name);
        });
        if (!answered)
            state.set(def.name, false);
    }
}

Menu::Menu(QWidget* parent) : QMenuBar(parent)
{
    // Needed only while building, to find an item's menu by the exact spelling of its entry; later
    // lookups go through m_items, which has lower-case keys.
    QHash<QString, QMenu*> menus;
    for (const MenuItemDef& def : menuTable()) {
        if (def.kind == MenuItemDef::Entry) {
            QMenu* m = addMenu(def.caption);
            m->setObjectName(def.name);
            // The action that stands for the menu in the bar, so looking up a top-level name
            // yields something that can be shown or hidden like an item.
            QAction* a = m->menuAction();
            a->setObjectName(def.name);
            // Entries without a caption carry no command and are not shown.
            a->setVisible(!def.caption.isEmpty());
            menus.insert(def.name, m);
            m_items.insert(def.name.toLower(), a);
            // m_all and m_allNames grow together, here and at the end of the loop; applyState
            // pairs them by index, so one must not be extended without the other.
            m_all << a;
            m_allNames << def.name;
            connect(m, &QMenu::aboutToShow, this, &Menu::updateNeeded);
            continue;
        }
        QMenu* m = menus.value(def.menu);
        QAction* a = nullptr;
        if (def.kind == MenuItemDef::Separator) {
            a = m->addSeparator();
        } else {
            a = m->addAction(def.caption);
            a->setShortcuts(shortcutsFromText(def.shortcut));
            // On macOS, Qt moves actions with certain roles into the application menu. NoRole
            // keeps it from guessing a role from the caption, so ordinary commands stay in the
            // menu the table gives them.
            if (def.kind == MenuItemDef::Quit)
                a->setMenuRole(QAction::QuitRole);
            else if (def.kind == MenuItemDef::AppMenu)
                a->setMenuRole(QAction::ApplicationSpecificRole);
            else
                a->setMenuRole(QAction::NoRole);
            a->setVisible(!def.caption.isEmpty());
            const QString name = def.name;
            connect(a, &QAction::triggered, this, [this, name] { emit itemChosen(name); });
        }
        a->setObjectName(def.name);
        // The first row of a name wins: UntitledItem finds the separator of the Edit menu, not the
        // one in Help. The later action is still in m_all.
        if (!m_items.contains(def.name.toLower()))
            m_items.insert(def.name.toLower(), a);
        m_all << a;
        m_allNames << def.name;
    }
    applyState(MenuState::fromAutoEnable());
}

QAction* Menu::item(const QString& name) const { return m_items.value(name.toLower(), nullptr); }

void Menu::applyState(const MenuState& state)
{
    for (qsizetype i = 0; i < m_all.size(); ++i) {
        QAction* a = m_all[i];
        // Top-level entries are left enabled whatever the state says: a disabled menu could not
        // open, and opening is what emits updateNeeded.
        if (a->isSeparator() || a->menu())
            continue;
        // A disabled action ignores its shortcut as well as clicks, so the state applied last also
        // decides which keys work while no menu is open.
        a->setEnabled(state.isEnabled(m_allNames[i]));
    }
}
