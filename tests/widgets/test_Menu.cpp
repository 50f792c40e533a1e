// The menu bar built from its table: items found by name, captions,
// shortcuts and auto-enable flags.

#include "widgets/Menu.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

// Item lookup ignores letter case: the table asks for "filesave" here, while other tests reach the
// same item as "FileSave". Each expected enabled state is the one the bar has straight after
// construction, before anything has updated it.
TEST(MenuBar, ItemsByName)
{
    struct Case { const char* name; const char* caption; const char* shortcut; bool enabled; };
    const Case cases[] = {
        {"FileOpen", "&Open", "Ctrl+O", true},
        {"filesave", "&Save", "Ctrl+S", false},
        {"FileSaveIndividualKits", "Save Individual Kits", "", false},
        {"FileTestBulkDump", "Test Bulk Dump", "", true},
        {"FileQuit", "&Quit", "Ctrl+Q", true},
        {"EditRename", "Rename", "Ctrl+N", true},
        {"EditPasteSpecial", "Paste Special", "Ctrl+Alt+V", true},
        {"EditPaste", "&Paste", "Ctrl+V", true},
        {"EditPasteToAllKits", "Paste To All &Kits", "Ctrl+K", false},
        {"EditSelectNone", "Select &None", "", true},
        {"EditKit", "&Edit COSM", "Ctrl+E", false},
        {"EditChangeRideBell", "Change Ride &Bell", "Ctrl+B", false},
        {"MIDISendSysex", "Send Sysex File", "", true},
        {"MIDISendKit", "Send &Selected Kits", "Ctrl+M", false},
        {"MIDISendAll", "Send &All Kits", "", false},
        {"HelpInstructions", "&Users Guide", "", true},
        {"HelpAbout", "About Pelorian", "", true},
    };
    Menu bar;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAction* a = bar.item(QLatin1String(c.name));
        // A fatal check, because the next lines dereference the action.
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QLatin1String(c.caption));
        EXPECT_EQ(a->shortcut(), QKeySequence(QLatin1String(c.shortcut)));
        EXPECT_EQ(a->isEnabled(), c.enabled);
    }
    // An unknown name gives null, so a caller has to test the result before using it.
    EXPECT_EQ(bar.item(QStringLiteral("NoSuchItem")), nullptr);
    // Undo and Redo: off until there is a step; Redo on either of its keys.
    const QAction* undo = bar.item(QStringLiteral("EditUndo"));
    const QAction* redo = bar.item(QStringLiteral("EditRedo"));
    ASSERT_TRUE(undo && redo);
    EXPECT_EQ(undo->shortcuts(), QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Z"))});
    // The whole list is compared, order included. Qt treats the first sequence as the primary one,
    // so Ctrl+Shift+Z must stay ahead of Ctrl+Y.
    EXPECT_EQ(redo->shortcuts(),
              (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))}));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    // On macOS Qt uses this role to move the item into the application menu. The result of item()
    // needs no null check here, since the loop above has already found FileQuit.
    EXPECT_EQ(bar.item(QStringLiteral("FileQuit"))->menuRole(), QAction::QuitRole);
}

TEST(MenuBar, EntriesAndOrder)
{
    Menu bar;
    QStringList shown;
    // Hidden entries of the bar are passed over, so only the order of the visible ones is fixed.
    for (QAction* a : bar.actions())
        if (a->isVisible())
            shown << a->text();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&MIDI"),
                                  QStringLiteral("&Help")}));
    QStringList edit;
    // A top-level menu is found by name like any other item, and its action carries the submenu.
    // Each command's objectName is its name in the table.
    for (QAction* a : bar.item(QStringLiteral("EditMenu"))->menu()->actions())
        edit << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    // The count and the indexes below include separators: EditChangeInstrument is the third
    // command but stands at index 3, after the "-" at index 2.
    EXPECT_EQ(edit.size(), 25);
    EXPECT_EQ(edit.mid(0, 4), (QStringList{QStringLiteral("EditUndo"), QStringLiteral("EditRedo"),
                                           QStringLiteral("-"), QStringLiteral("EditChangeInstrument")}));
    EXPECT_EQ(edit[14], QStringLiteral("-"));
    EXPECT_EQ(edit[15], QStringLiteral("EditSelectAll"));
}

// The guide that ships with the program names keys as <kbd>Ctrl+N</kbd>,
// each after the command it runs. Every such key is bound in the menus as
// the menus show it, to an item whose caption stands just before the key.
TEST(MenuBar, EveryKeyTheGuideNamesIsBoundToTheCommandBeforeIt)
{
    QFile guide(QStringLiteral(PELORIAN_RESOURCES_DIR "/help/help.html"));
    ASSERT_TRUE(guide.open(QIODevice::ReadOnly)) << guide.fileName().toStdString();
    const QString html = QString::fromUtf8(guide.readAll());
    Menu bar;
    int keys = 0;
    static const QRegularExpression kbd(QStringLiteral("<kbd>([^<]*)</kbd>"));
    for (auto m = kbd.globalMatch(html); m.hasNext();) {
        const QRegularExpressionMatch found = m.next();
        const QString key = found.captured(1);
        SCOPED_TRACE(key.toStdString());
        ++keys;
        QAction* bound = nullptr;
        for (const MenuItemDef& def : menuTable()) {
            // Separators have no item to look up by name.
            QAction* a = def.kind == MenuItemDef::Separator ? nullptr : bar.item(def.name);
            if (!a)
                continue;
            for (const QKeySequence& k : a->shortcuts()) {
                // PortableText spells a key as "Ctrl+N" on every platform, where the native form
                // can use symbols. The guide must use exactly that spelling. All of an item's
                // sequences are tried, so Redo is also found by Ctrl+Y. If two items shared a key,
                // the later one in the table would be taken.
                if (k.toString(QKeySequence::PortableText) == key)
                    bound = a;
            }
        }
        ASSERT_NE(bound, nullptr) << "no menu item is bound to " << key.toStdString();
        // The plain text of the guide up to the key, its last words naming the
        // command ("Edit > Rename (").
        const QString before = QTextDocumentFragment::fromHtml(html.left(found.capturedStart())).toPlainText()
                                   .simplified()
                                   .right(40);
        // Captions hold the mnemonic mark, which the guide's text does not: "&Open" is compared as
        // "Open".
        const QString caption = bound->text().remove(QLatin1Char('&'));
        // For Ctrl+N the bound item is EditRename, so the text before the key must end in "Rename
        // (". simplified() trims the end, which leaves the bracket as the last character. A
        // caption together with " (" has to fit in the 40 characters kept.
        EXPECT_TRUE(before.endsWith(caption + QStringLiteral(" ("))) << before.toStdString() << " | " << caption.toStdString();
    }
    // Without a minimum, a guide in which the pattern matched nothing would pass without a single
    // check.
    EXPECT_GE(keys, 3);
}

TEST(MenuBar, ChosenItemIsReportedByName)
{
    Menu bar;
    QStringList chosen;
    QObject::connect(&bar, &Menu::itemChosen, [&](const QString& n) { chosen << n; });
    // The connection is direct, so the name is in the list as soon as trigger() returns and no
    // event loop is needed.
    bar.item(QStringLiteral("FileOpen"))->trigger();
    bar.item(QStringLiteral("FileSave"))->trigger();   // disabled: nothing
    EXPECT_EQ(chosen, QStringList{QStringLiteral("FileOpen")});
}

// Targets are tried in the order given and null ones are skipped. The search ends at the first
// handler that answers true.
TEST(MenuDispatch, FirstTargetThatBindsTheName)
{
    struct Target : MenuCommandTarget {
        MenuHandlers h;
        QStringList ran;
        MenuHandlers& menuHandlers() override { return h; }
        void bind(const char* n)
        {
            const QString name = QLatin1String(n);
            // The handler keeps a pointer to its Target, so a Target must stay where it is once
            // something is bound. The name is captured by value because it is local to bind().
            h.bind(name, [this, name] { ran << name; return true; });
        }
    };
    Target list, window, app;
    list.bind("EditCopy");
    window.bind("EditCopy");
    window.bind("filesaveIndividualKits");
    app.bind("HelpAbout");
    EXPECT_TRUE(dispatchMenuItem(QStringLiteral("EditCopy"), {&list, &window, &app}));
    EXPECT_TRUE(dispatchMenuItem(QStringLiteral("EditCopy"), {nullptr, &window, &app}));
    // Dispatch ignores case too. The handler was bound as "filesaveIndividualKits" and records
    // that spelling, which is why window.ran below differs from the name asked for here.
    EXPECT_TRUE(dispatchMenuItem(QStringLiteral("FileSaveIndividualKits"), {&list, &window, &app}));
    EXPECT_TRUE(dispatchMenuItem(QStringLiteral("HelpAbout"), {&list, nullptr, &app}));
    EXPECT_FALSE(dispatchMenuItem(QStringLiteral("FileTestBulkDump"), {&list, &window, &app}));
    // Once only, although EditCopy was sent twice: the second time null stood in the list's place
    // and the window ran it.
    EXPECT_EQ(list.ran, QStringList{QStringLiteral("EditCopy")});
    EXPECT_EQ(window.ran, (QStringList{QStringLiteral("EditCopy"), QStringLiteral("filesaveIndividualKits")}));
    EXPECT_EQ(app.ran, QStringList{QStringLiteral("HelpAbout")});

    // A handler that answers false passes the command on.
    Target declining;
    declining.h.bind(QStringLiteral("HelpAbout"), [&] { declining.ran << QStringLiteral("HelpAbout"); return false; });
    EXPECT_TRUE(dispatchMenuItem(QStringLiteral("HelpAbout"), {&declining, &window, &app}));
    EXPECT_EQ(declining.ran, QStringList{QStringLiteral("HelpAbout")});
    EXPECT_EQ(app.ran, (QStringList{QStringLiteral("HelpAbout"), QStringLiteral("HelpAbout")}));
    // The only handler declines and no target is left, yet the result is true. It tells that a
    // handler for the name was found, not that one accepted the command.
    EXPECT_TRUE(dispatchMenuItem(QStringLiteral("HelpAbout"), {&declining, nullptr}));
    EXPECT_EQ(app.ran.size(), 2);
}
