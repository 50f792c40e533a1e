/*
 * Builds the menu bar from one static table and routes chosen items to the code that handles them.
 * The constructor walks the table in order, turning entry rows into menus and other rows into
 * actions, which emit itemChosen with their table name. dispatchMenuItem takes such a name and
 * runs it on the first target in a chain that binds it. What can be chosen is held apart in a
 * MenuState, which applyState copies onto the actions; opening a menu sets off updateNeeded, so
 * that the states can be renewed.
 */
#include "app/Menu.h"

#include <QMenu>

namespace {

// An entry's menu and name are the same string, and this name is the key by which the rows below
// it find their menu.
MenuItemSpec entry(const char* name, const char* caption)
{
    return {QString::fromLatin1(name), QString::fromLatin1(name), QString::fromLatin1(caption), QString(),
            true, MenuItemSpec::Entry};
}

MenuItemSpec item(const char* menu, const char* name, const char* caption, const char* shortcut, bool autoOn,
                  MenuItemSpec::Kind kind = MenuItemSpec::Ordinary)
{
    return {QString::fromLatin1(menu), QString::fromLatin1(name), QString::fromLatin1(caption),
            QString::fromLatin1(shortcut), autoOn, kind};
}

MenuItemSpec separator(const char* menu, const char* name)
{
    return {QString::fromLatin1(menu), QString::fromLatin1(name), QStringLiteral("-"), QString(), true,
            MenuItemSpec::Separator};
}

} // namespace

// Order matters here: an entry must stand above its items, since the constructor looks up each
// item's menu among those already made. Names are command keys as well as object names, so
// renaming one also means changing the handlers bound to it.
const QVector<MenuItemSpec>& menuTable()
{
    static const QVector<MenuItemSpec> table = {
        entry("FileMenu", "&File"),
        item("FileMenu", "FileOpen", "&Open", "Cmd+O", true),
        item("FileMenu", "FileSave", "&Save", "Cmd+S", false),
        item("FileMenu", "FileSaveIndividualKits", "Save Individual Kits", "", false),
        separator("FileMenu", "UntitledSeparator2"),
        item("FileMenu", "FileSplitBulkDump", "Split Bulk Dump", "", true),
        item("FileMenu", "FileTestBulkDump", "Test Bulk Dump", "", true),
        separator("FileMenu", "UntitledSeparator3"),
        item("FileMenu", "FileQuit", "&Quit", "Cmd+Q", true, MenuItemSpec::Quit),
        item("FileMenu", "UntitledMenu4", "", "", true),

        entry("UntitledMenu3", ""),

        entry("EditMenu", "&Edit"),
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
        item("EditMenu", "UntitledMenu1", "", "", true, MenuItemSpec::AppMenu),

        entry("MIDIMenu", "&MIDI"),
        item("MIDIMenu", "MIDISendSysex", "Send Sysex File", "", true),
        item("MIDIMenu", "MIDIGetSysex", "Receive Sysex Data", "", true),
        separator("MIDIMenu", "UntitledSeparator0"),
        item("MIDIMenu", "MIDISendAll", "Send &All Kits", "", false),
        item("MIDIMenu", "MIDISendKit", "Send &Selected Kits", "Cmd+M", false),

        entry("HelpMenu", "&Help"),
        item("HelpMenu", "HelpInstructions", "&Users Guide", "", true),
        separator("HelpMenu", "UntitledItem"),
        item("HelpMenu", "HelpAbout", "About Pelorian", "", true, MenuItemSpec::AppMenu),

        entry("UntitledMenu0", ""),
    };
    return table;
}

// The table writes shortcuts with Mac key names and Qt's portable text wants its own:
// "Cmd+Option+V" becomes "Ctrl+Alt+V". On macOS Qt maps Ctrl in portable text to the Command key,
// so one spelling serves both platforms. Empty text gives an empty sequence, that is, no shortcut.
QKeySequence shortcutFromText(const QString& text)
{
    if (text.isEmpty())
        return QKeySequence();
    QStringList parts = text.split(QLatin1Char('+'));
    for (QString& p : parts) {
        if (p.compare(QLatin1String("Cmd"), Qt::CaseInsensitive) == 0)
            p = QStringLiteral("Ctrl");
        else if (p.compare(QLatin1String("Option"), Qt::CaseInsensitive) == 0)
            p = QStringLiteral("Alt");
    }
    return QKeySequence(parts.join(QLatin1Char('+')), QKeySequence::PortableText);
}

MenuState MenuState::fromAutoEnable()
{
    MenuState s;
    for (const MenuItemSpec& spec : menuTable())
        s.set(spec.name, spec.autoEnabled);
    return s;
}

// The order of the chain is the priority: once a target binds the name, later ones are not asked.
// Null targets are skipped. False means that nobody bound the name; true says only that a handler
// was run, not how it fared.
bool dispatchMenuItem(const QString& name, const QVector<MenuCommandTarget*>& chain)
{
    for (MenuCommandTarget* t : chain) {
        if (t && t->menuHandlers().binds(name)) {
            t->menuHandlers().run(name);
            return true;
        }
    }
    return false;
}

Menu::Menu(QWidget* parent) : QMenuBar(parent)
{
    QHash<QString, QMenu*> menus;
    for (const MenuItemSpec& spec : menuTable()) {
        if (spec.kind == MenuItemSpec::Entry) {
            QMenu* m = addMenu(spec.caption);
            m->setObjectName(spec.name);
            QAction* a = m->menuAction();
            a->setObjectName(spec.name);
            // Entries without a caption carry no command and are not shown.
            a->setVisible(!spec.caption.isEmpty());
            menus.insert(spec.name, m);
            // Keys are lower case here and in item(), so look-ups by name ignore case.
            m_items.insert(spec.name.toLower(), a);
            m_all << a;
            m_allNames << spec.name;
            connect(m, &QMenu::aboutToShow, this, &Menu::updateNeeded);
            continue;
        }
        // The lookup gives null for a menu not yet made, and the pointer is used unchecked below,
        // so the entry row must have come first.
        QMenu* m = menus.value(spec.menu);
        QAction* a = nullptr;
        if (spec.kind == MenuItemSpec::Separator) {
            a = m->addSeparator();
        } else {
            a = m->addAction(spec.caption);
            a->setShortcut(shortcutFromText(spec.shortcut));
            // On macOS, Qt moves actions with the quit and application roles into the application
            // menu. NoRole on the others stops Qt from guessing a role from the caption.
            if (spec.kind == MenuItemSpec::Quit)
                a->setMenuRole(QAction::QuitRole);
            else if (spec.kind == MenuItemSpec::AppMenu)
                a->setMenuRole(QAction::ApplicationSpecificRole);
            else
                a->setMenuRole(QAction::NoRole);
            a->setVisible(!spec.caption.isEmpty());
            // The lambda holds its own copy of the name, as it runs long after this loop has
            // ended.
            const QString name = spec.name;
            connect(a, &QAction::triggered, this, [this, name] { emit itemChosen(name); });
        }
        a->setObjectName(spec.name);
        // A name may occur twice: "UntitledItem" is a separator in both the Edit and Help menus.
        // The first keeps the key, so item() finds the Edit one, while m_all holds both.
        if (!m_items.contains(spec.name.toLower()))
            m_items.insert(spec.name.toLower(), a);
        // m_all and m_allNames grow together, one of each per row; applyState pairs them by index.
        m_all << a;
        m_allNames << spec.name;
    }
    // Until a later applyState, the table's flags decide: FileSave starts disabled, and its
    // shortcut with it, while FileOpen starts enabled.
    applyState(MenuState::fromAutoEnable());
}

QAction* Menu::item(const QString& name) const { return m_items.value(name.toLower(), nullptr); }

void Menu::applyState(const MenuState& state)
{
    for (qsizetype i = 0; i < m_all.size(); ++i) {
        QAction* a = m_all[i];
        // Separators have nothing to enable, and disabling a menu's own action would keep the user
        // from opening the menu at all.
        if (a->isSeparator() || a->menu())
            continue;
        a->setEnabled(state.isEnabled(m_allNames[i]));
    }
}
