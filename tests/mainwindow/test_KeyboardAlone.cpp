// A library built by the keyboard alone, keys typed where the window system
// sends them and no mouse event anywhere: a dump of five kits opened by
// Ctrl+O, kit 1 picked in the source list by Down and added by Space on
// "Add >>", picked in the New Library by Down and opened by Ctrl+E; in the
// editor an instrument changed through its menu (Alt+Down, the arrows,
// Return), on the TD-6 also a stepped field by Up, the name typed; OK by
// Space; the library saved by Ctrl+S and read back by Ctrl+O. The saved kit
// is the one added with exactly those changes. Only the file dialogs are
// answered by script (the name to open, the name to save under): the
// program asks them through its prompts, and the platform's own dialog is
// not the program's to test.

#include "ReadingFixture.h"

#include "backup/Resources.h"
#include "editors/EditorWindow.h"
#include "editors/ParameterGrid.h"
#include "editors/ParameterGridView.h"
#include "kits/Functions.h"
#include "kits/gen1DrumKit.h"
#include "kits/gen2DrumKit.h"
#include "support/KeyMenuPrompts.h"
#include "support/RealBoxes.h"
#include "support/SysexBuilder.h"
#include "widgets/WidgetPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

using realBoxes::typeKey;

namespace {

// The file dialogs answered by script; every menu opened from the keyboard
// is the program's real one, driven by keys. A menu asked for at the
// pointer would be a mouse road: counted, and left unanswered.
struct KeyPrompts : KeyMenuPrompts<ReadingPrompts> {
    int pointerMenus = 0;
    int chooseFromMenu(const QStringList&) override
    {
        ++pointerMenus;
        return -1;
    }
    QString chooseInstrument(const drumUtilities::InstrumentMenuItem&) override
    {
        ++pointerMenus;
        return QString();
    }
};

// The main window with its real readers and resources, shown and in front,
// the model chosen as the preferences would leave it, and a folder for the
// files opened and saved.
struct KeyShell : ReadingShell<Window1, KeyPrompts> {
    explicit KeyShell(const QString& model) : ReadingShell(model)
    {
        w.show();
        // (Showing the window reads the preferences, which pick a model.)
        select(model);
        realBoxes::activate(&w);
    }

    QString path(const QString& name) const { return QDir(files.path()).filePath(name); }
};

// Counts the mouse buttons pressed anywhere in the application while it
// lives: the road is to take none.
struct MouseWatch : QObject {
    int presses = 0;
    MouseWatch() { qApp->installEventFilter(this); }
    ~MouseWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease
            || e->type() == QEvent::MouseButtonDblClick)
            ++presses;
        return false;
    }
};

// Types `text` into the control that has the keyboard, one key at a time.
void typeText(const QString& text)
{
    for (QChar c : text) {
        QWindow* target = QGuiApplication::focusWindow();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, c.toLatin1());
    }
    QApplication::processEvents();
}

// Tab until `widget` has the keyboard; false when a round of Tab never
// reaches it.
bool tabTo(const QWidget* widget)
{
    for (int i = 0; i < 60 && QApplication::focusWidget() != widget; ++i)
        typeKey(Qt::Key_Tab);
    return QApplication::focusWidget() == widget;
}

// Tab until a control of type T that fits has the keyboard; null when a
// round of Tab never reaches one.
template <class T>
T* tabToFirst(std::function<bool(T*)> fits)
{
    for (int i = 0; i < 60; ++i) {
        if (auto* w = qobject_cast<T*>(QApplication::focusWidget()); w && fits(w))
            return w;
        typeKey(Qt::Key_Tab);
    }
    return nullptr;
}

// Walks the next pop-up menu by keys once it is up: Down to an entry, Right
// into a submenu, and Return on the second instrument met (the first may
// be the one the cell holds). `tag` gets the chosen entry's tag; empty when
// no menu came up. The watch goes with `owner` (the editor), so that it
// outlives no test.
void pickSecondInstrument(QObject* owner, QString& tag)
{
    tag.clear();
    auto* timer = new QTimer(owner);
    int tries = 0;
    QObject::connect(timer, &QTimer::timeout, [timer, &tag, tries]() mutable {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            if (++tries > 200)
                timer->deleteLater();
            return;
        }
        timer->stop();
        timer->deleteLater();
        int leaves = 0;
        for (int step = 0; step < 200; ++step) {
            auto* at = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!at)
                return;
            QTest::keyClick(at, Qt::Key_Down);
            QAction* active = at->activeAction();
            if (!active)
                continue;
            if (active->menu()) {
                QTest::keyClick(at, Qt::Key_Right);
                continue;
            }
            if (active->isEnabled() && active->data().isValid() && ++leaves == 2) {
                tag = active->data().toString();
                QTest::keyClick(at, Qt::Key_Return);
                return;
            }
        }
        if (QWidget* open = QApplication::activePopupWidget())
            QTest::keyClick(open, Qt::Key_Escape);
    });
    timer->start(10);
}

// A road through the program: the model, its dump of five kits, and what
// the editor changes besides an instrument and the name.
struct Road {
    const char* model;
    QString newName;
    const char* steppedField;   // stepped by Up; null: none
};

// A dump of five kits of the model as the module sends them, kit numbers 1
// to 5: the model's blank kit (values a module holds, so that no value the
// editor shows is one it must first put right), named "Kit 1" to "Kit 5".
QByteArray fiveKits(const QString& model)
{
    const DrumKitPtr blank = Resources::newBlankKit(model);
    if (!blank)
        return {};
    QByteArray dump;
    for (int number = 1; number <= 5; ++number) {
        const DrumKitPtr kit = blank->clone();
        kit->changeName(QStringLiteral("Kit %1").arg(number));
        const QByteArray image = kit->toBinary();
        if (model == QLatin1String("TD-20")) {
            dump += SysexBuilder::gen2Kit(SysexBuilder::bytes({0x00, 0x7A}), number - 1, image);
            continue;
        }
        // A TD-6 kit travels as a 25-byte common block, then a 43-byte
        // record per pad.
        constexpr int kCommon = 25, kRecord = 43, kPads = 12;
        if (image.size() != kCommon + kPads * kRecord)
            return {};
        dump += SysexBuilder::message(SysexBuilder::bytes({0x00, 0x3F}), 0x41, number - 1, 0, image.left(kCommon));
        for (int pad = 1; pad <= kPads; ++pad)
            dump += SysexBuilder::message(SysexBuilder::bytes({0x00, 0x3F}), 0x41, number - 1, pad,
                                          image.mid(kCommon + (pad - 1) * kRecord, kRecord));
    }
    return dump;
}

// Where two kits' bytes differ, for a failure's message.
std::string differences(const QByteArray& a, const QByteArray& b)
{
    QStringList at;
    for (qsizetype i = 0; i < qMin(a.size(), b.size()) && at.size() < 12; ++i)
        if (a[i] != b[i])
            at << QStringLiteral("%1: %2 not %3")
                      .arg(i)
                      .arg(quint8(a[i]), 2, 16, QLatin1Char('0'))
                      .arg(quint8(b[i]), 2, 16, QLatin1Char('0'));
    if (a.size() != b.size())
        at << QStringLiteral("size %1 not %2").arg(a.size()).arg(b.size());
    return at.join(QStringLiteral(", ")).toStdString();
}

} // namespace

// Both roads: the COSM editor of the TD-20 (an instrument and the name), the
// TD-6 editor (an instrument, a stepped field by Up, the name). Every step
// is a key; what the test reads it never sets.
TEST(KeyboardAlone, ALibraryIsBuiltEditedAndSavedByKeys)
{
    const Road roads[] = {
        {"TD-20", QStringLiteral("By Keys"), nullptr},
        {"TD-6", QStringLiteral("Keys"), "editEQLoGain"},
        {"TD-6", QStringLiteral("Pedal"), "editPedalPitch"},
    };
    for (const Road& road : roads) {
        const QString model = QLatin1String(road.model);
        SCOPED_TRACE(model.toStdString() + (road.steppedField ? std::string(" ") + road.steppedField : ""));
        KeyShell s(model);
        MouseWatch mouse;
        const QString dump = s.path(QStringLiteral("five.syx"));
        {
            QFile f(dump);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            const QByteArray bytes = fiveKits(model);
            ASSERT_FALSE(bytes.isEmpty());
            f.write(bytes);
        }

        // Ctrl+O, the dialog answered with the dump.
        s.prompts.openAnswers.enqueue(dump);
        typeKey(Qt::Key_O, Qt::ControlModifier);
        ASSERT_TRUE(s.prompts.openAnswers.isEmpty()) << "Ctrl+O asked for a file";
        KitRowModel& source = s.w.OldKitList->rows();
        ASSERT_EQ(source.rowCount(), 5) << s.prompts.shown.join(" / ").toStdString();

        // Kit 1: Down in the source list, Space on "Add >>".
        ASSERT_TRUE(tabTo(s.w.OldKitList));
        typeKey(Qt::Key_Down);
        ASSERT_EQ(source.selectedRow(), 0);
        ASSERT_TRUE(tabTo(s.w.CopyButton)) << "Tab reaches Add >>";
        typeKey(Qt::Key_Space);
        KitRowModel& library = s.w.NewKitList->rows();
        ASSERT_EQ(library.rowCount(), 1) << "Space on Add >> added the kit";
        const DrumKitPtr kit1 = source.kitAt(0)->clone();
        ASSERT_EQ(library.kitAt(0)->toBinary(), kit1->toBinary());

        // Down in the New Library, Ctrl+E: the editor comes up with the keyboard.
        ASSERT_TRUE(tabTo(s.w.NewKitList));
        typeKey(Qt::Key_Down);
        ASSERT_EQ(library.selectedRow(), 0);
        typeKey(Qt::Key_E, Qt::ControlModifier);
        QPointer<EditorWindow> ed = s.w.findChild<EditorWindow*>();
        ASSERT_NE(ed, nullptr) << "Ctrl+E opened the editor";
        ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == ed->windowHandle(); }, 2000))
            << "the editor has the keyboard";

        // The grid by Tab, the arrows to the first instrument cell, Alt+Down,
        // and the menu walked by keys.
        ParameterGridView* grid = tabToFirst<ParameterGridView>([](ParameterGridView* g) { return g->isVisible(); });
        ASSERT_NE(grid, nullptr) << "Tab reaches the grid";
        const ParameterGrid& cells = grid->grid();
        int row = -1, column = -1;
        for (int r = 0; r < cells.rowCount() && row < 0; ++r)
            for (int c = 1; c < cells.columnCount() && row < 0; ++c)
                if (cells.cell(r, c).kind == GridCell::Kind::Instrument) {
                    row = r;
                    column = c;
                }
        ASSERT_GE(row, 0) << "the grid has an instrument cell";
        ASSERT_TRUE(grid->currentIndex().isValid());
        for (int i = 0; i < 80 && grid->currentIndex().row() != row; ++i)
            typeKey(grid->currentIndex().row() < row ? Qt::Key_Down : Qt::Key_Up);
        for (int i = 0; i < 80 && grid->currentIndex().column() != column; ++i)
            typeKey(grid->currentIndex().column() < column ? Qt::Key_Right : Qt::Key_Left);
        ASSERT_EQ(grid->currentIndex(), grid->model()->index(row, column));
        const QString instrumentBefore = cells.cell(row, column).text;
        QString tag;
        pickSecondInstrument(ed, tag);
        typeKey(Qt::Key_Down, Qt::AltModifier);
        ASSERT_FALSE(tag.isEmpty()) << "Alt+Down opened the instrument menu and Return picked";
        EXPECT_NE(cells.cell(row, column).text, instrumentBefore) << "the cell shows the pick";

        // The stepped field: Tab to it, Up (the blank kit's value is below the top).
        if (road.steppedField) {
            QLineEdit* field = tabToFirst<QLineEdit>(
                [&](QLineEdit* e) { return e->objectName() == QLatin1String(road.steppedField); });
            ASSERT_NE(field, nullptr) << "Tab reaches the stepped field";
            const QString shown = field->text();
            typeKey(Qt::Key_Up);
            EXPECT_EQ(field->text().toInt(), shown.toInt() + 1) << "Up stepped the field";
        }

        // The name: Tab selects it, the keys replace it.
        QLineEdit* name =
            tabToFirst<QLineEdit>([](QLineEdit* e) { return e->objectName() == QLatin1String("editKitName"); });
        ASSERT_NE(name, nullptr) << "Tab reaches the name";
        typeText(road.newName);
        EXPECT_EQ(name->text(), road.newName);

        // OK: Tab to it, Space.
        QAbstractButton* ok =
            tabToFirst<QAbstractButton>([](QAbstractButton* b) { return b->text() == QLatin1String("OK"); });
        ASSERT_NE(ok, nullptr) << "Tab reaches OK";
        typeKey(Qt::Key_Space);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ed.isNull() || !ed->isVisible(); }, 2000)) << "OK closed the editor";

        // Kit 1 with exactly the three changes, made through the kit's own setters.
        // Each change changes the bytes: none of them is lost unseen.
        const DrumKitPtr expected = kit1->clone();
        QByteArray was = expected->toBinary();
        const auto changes = [&](const char* what) {
            EXPECT_NE(expected->toBinary(), was) << what << " changes the kit";
            was = expected->toBinary();
        };
        expected->changeInstrument(row + 1, true, Functions::parseLeadingNumber(tag));
        changes("the instrument");
        if (road.steppedField) {
            auto& k = dynamic_cast<gen1DrumKit&>(*expected);
            if (QLatin1String(road.steppedField) == QLatin1String("editEQLoGain"))
                k.setEQLoGain(k.getEQLoGain() + 1);
            else
                k.setPedalPitch(k.getPedalPitch() + 1);
            changes(road.steppedField);
        }
        expected->changeName(road.newName);
        changes("the name");
        ASSERT_EQ(library.rowCount(), 1);
        EXPECT_TRUE(library.kitAt(0)->toBinary() == expected->toBinary())
            << "the library's kit holds every change and no other: "
            << differences(library.kitAt(0)->toBinary(), expected->toBinary());

        // Ctrl+S, the dialog answered with a name; Ctrl+O reads the file back.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == s.w.windowHandle(); }, 2000));
        const QString saved = s.path(QStringLiteral("keys.syx"));
        s.prompts.saveAnswers.enqueue(saved);
        typeKey(Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(QFile::exists(saved)) << "Ctrl+S saved the library";
        s.prompts.openAnswers.enqueue(saved);
        typeKey(Qt::Key_O, Qt::ControlModifier);
        ASSERT_EQ(source.rowCount(), 1) << "the saved file holds the one kit";
        EXPECT_TRUE(source.kitAt(0)->toBinary() == expected->toBinary())
            << "the saved bytes hold every change and no other: "
            << differences(source.kitAt(0)->toBinary(), expected->toBinary());
        EXPECT_EQ(source.kitAt(0)->getName().trimmed(), road.newName);

        EXPECT_EQ(mouse.presses, 0) << "no mouse button was pressed";
        EXPECT_EQ(s.prompts.pointerMenus, 0);
        EXPECT_EQ(s.prompts.keyMenus, 1);
        EXPECT_EQ(s.prompts.shown, QStringList()) << "nothing was asked or told";
    }
}
