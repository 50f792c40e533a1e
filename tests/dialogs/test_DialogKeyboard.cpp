// The dialogs by keyboard: every push and bevel button is a stop of Tab
// that a click does not focus, and Space presses the focused one; Paste
// Special's Quick Select buttons come first, as the dialog reads. The
// splitter's questions belong to the splitter.

#include "dialogs/PasteSpecial.h"
#include "dialogs/SplitBulkDump.h"
#include "dialogs/wndConvertKits.h"

#include "PasteSpecialKit.h"
#include "kits/drumUtilities.h"
#include "support/RealBoxes.h"
#include "support/ScriptedPrompts.h"
#include "support/SysexBuilder.h"
#include "support/TabStops.h"
#include "midi/LoopbackMidi.h"
#include "midi/MidiFakes.h"
#include "midi/ReceiveDialog.h"
#include "midi/SendDialog.h"
#include "widgets/AimedInput.h"
#include "widgets/WidgetPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QSlider>
#include <QWheelEvent>

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

std::string joined(const QStringList& l) { return l.join(QLatin1Char(' ')).toStdString(); }

} // namespace

// Each dialog shown: Tab from its first control round to it meets every
// shown button, and no button takes the focus from a click.
TEST(DialogKeyboard, EveryButtonIsAStopOfTabAndNoneTakesAClick)
{
    struct Case {
        const char* what;
        std::function<std::unique_ptr<QDialog>(ScriptedPrompts&)> make;
        int buttons;   // shown and enabled
    };
    const Case cases[] = {
        {"Paste Special", [](ScriptedPrompts& p) { return std::make_unique<PasteSpecial>(&p); }, 8},
        {"pad map", [](ScriptedPrompts& p) { return std::make_unique<wndConvertKits>(&p); }, 2},
        {"Split Bulk Dump", [](ScriptedPrompts& p) { return std::make_unique<SplitBulkDump>(p); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompts prompts;
        std::unique_ptr<QDialog> d = c.make(prompts);
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        d->activateWindow();
        QApplication::setActiveWindow(d.get());
        const QStringList buttons = shownButtons(*d);
        EXPECT_EQ(buttons.size(), c.buttons) << joined(buttons);
        QWidget* first = d->nextInFocusChain();
        while (!(first->focusPolicy() & Qt::TabFocus) || !first->isEnabled() || !first->isVisible())
            first = first->nextInFocusChain();
        const QStringList stops = tabRound(first);
        for (const QString& b : buttons)
            EXPECT_TRUE(stops.contains(b)) << "Tab never reaches " << b.toStdString() << ": " << joined(stops);
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>()) {
            if (b->inherits("QPushButton") || b->inherits("QToolButton")) {
                EXPECT_EQ(b->focusPolicy(), Qt::TabFocus) << b->objectName().toStdString();
            }
        }
    }
}

// Paste Special by keys: Tab goes Quick Select buttons, map list, Paste,
// Cancel; Space on a focused Quick Select button sets the map as a click
// does; a click on one leaves the keyboard in the list.
TEST(DialogKeyboard, QuickSelectByTabAndSpace)
{
    drumUtilities::resetState();
    ScriptedPrompts prompts;
    PasteSpecial dialog(&prompts);
    QVector<qint64> map;
    dialog.setup(std::make_shared<PasteSpecialKit>(QSet<qint64>{1, 10}), drumUtilities::padNameList("TD-9"), map,
                 QStringLiteral("TD-9"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QApplication::setActiveWindow(&dialog);

    EXPECT_EQ(joined(tabRound(dialog.instrumentMapListBox)),
              "pbtnPaste pbtnCancel bvlBtnSelectAll bvlBtnSelectNone bvlBtnSelectKickAndSnare bvlBtnSelectAllToms "
              "bvlBtnSelectAllCymbals bvlBtnSelectAllAux instrumentMapListBox");

    // From the list: Tab three times to None, Space; then Tab twice to Toms.
    dialog.instrumentMapListBox->setFocus(Qt::TabFocusReason);
    auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    for (int i = 0; i < 4; ++i)
        key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dialog.bvlBtnSelectNone);
    key(Qt::Key_Space);
    EXPECT_EQ(map, QVector<qint64>({0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0}));
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dialog.bvlBtnSelectAllToms);
    key(Qt::Key_Space);
    EXPECT_EQ(map.mid(4, 6), QVector<qint64>({5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(map[10], 0);
    EXPECT_EQ(dialog.instrumentMapListBox->topLevelItem(2)->text(1), QStringLiteral("H3"));

    dialog.instrumentMapListBox->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(dialog.bvlBtnSelectAll, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), dialog.instrumentMapListBox);
    EXPECT_EQ(map[10], 11);
}

// The splitter's warnings and its close question with the real boxes, the
// splitter over a main window as File > Split Bulk Dump shows it: each box
// comes up window-modal over the splitter with the keyboard on its default
// button, and once answered the keyboard is back on the splitter's button
// that was pressed by Space.
TEST(SplitterQuestions, BelongToTheSplitterAndGiveTheKeyboardBack)
{
    using namespace realBoxes;
    QTemporaryDir dir;
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    const QByteArray td20 = SysexBuilder::bytes({0x00, 0x7A});
    // A first packet of its whole length, its checksum broken.
    const QByteArray bad = SysexBuilder::message(td20, 0x72, 0, 0,
                                                 SysexBuilder::kitPacketData(td20, 0, SysexBuilder::bytes({0x05, 0x7E})))
                               .replace(12, 1, QByteArray(1, '\0'));
    const QByteArray kit = SysexBuilder::gen2Kit(td20, 0, SysexBuilder::gen2Image("Rock", 2188));
    struct Case {
        const char* what;
        QByteArray file;
        bool splitFirst;
        QPushButton* SplitBulkDump::*pressed;
        Reply reply;
        QString text;
        QString defaultButton;
    };
    const Case cases[] = {
        {"the scan's warning, by Enter", bad, false, &SplitBulkDump::pbtnSplit, {Answer::Enter, {}},
         "Warning: 1 kit left out:", "OK"},
        {"the close question, Cancel clicked", kit, true, &SplitBulkDump::pbtnCancel,
         {Answer::Click, QStringLiteral("Cancel")}, "Save split files before quitting?", "Yes"},
        {"the close question, Escape", kit, true, &SplitBulkDump::pbtnCancel, {Answer::Escape, {}},
         "Save split files before quitting?", "Yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget main;
        main.resize(400, 300);
        main.show();
        WidgetPrompts prompts(&main);
        SplitBulkDump w(prompts, &main);
        ASSERT_TRUE(w.openOn(write(QStringLiteral("Dump.syx"), c.file)));
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        activate(&w);
        if (c.splitFirst)
            QTest::mouseClick(w.pbtnSplit, Qt::LeftButton);
        QPushButton* had = w.*c.pressed;
        had->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), had);

        QList<BoxSeen> seen;
        answerBoxesInTurn(&w, {c.reply}, seen);
        typeKey(Qt::Key_Space);
        ASSERT_EQ(seen.size(), 1);
        EXPECT_TRUE(seen[0].text.startsWith(c.text)) << seen[0].text.toStdString();
        EXPECT_EQ(seen[0].owner, &w) << "the box belongs to the splitter";
        EXPECT_EQ(seen[0].modality, Qt::WindowModal);
        EXPECT_TRUE(seen[0].active) << "the box is the active window";
        EXPECT_EQ(seen[0].focused, c.defaultButton) << "the keyboard starts on the default button";
        EXPECT_FALSE(seen[0].stayedUp) << "the answer reached the box";
        QApplication::processEvents();
        ASSERT_TRUE(w.isVisible());
        EXPECT_EQ(QApplication::activeWindow(), &w) << "the splitter has the keyboard again";
        EXPECT_EQ(QApplication::focusWidget(), had) << "at the button pressed";
        w.filesAvailable = false;
    }
}

// The splitter's Cancel answered "No" to its close question: the splitter
// closes, and the keyboard goes back to the window that opened it, where
// Escape and the menu keys are heard at once (no window had it until a
// click).
TEST(SplitterQuestions, TheKeyboardGoesBackToTheMainWindowOnceTheSplitterCloses)
{
    using namespace realBoxes;
    AimedInput::Filter aimed;
    qApp->installEventFilter(&aimed);
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("Dump.syx")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray td20 = SysexBuilder::bytes({0x00, 0x7A});
    f.write(SysexBuilder::gen2Kit(td20, 0, SysexBuilder::gen2Image("Rock", 2188)));
    f.close();

    QMainWindow main;
    auto* field = new QLineEdit(&main);
    main.setCentralWidget(field);
    main.resize(400, 300);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    WidgetPrompts prompts(&main);
    SplitBulkDump w(prompts, &main);
    ASSERT_TRUE(w.openOn(f.fileName()));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    activate(&w);
    QTest::mouseClick(w.pbtnSplit, Qt::LeftButton);
    ASSERT_TRUE(w.filesAvailable);
    w.pbtnCancel->setFocus(Qt::TabFocusReason);

    QList<BoxSeen> seen;
    answerBoxesInTurn(&w, {{Answer::Click, QStringLiteral("No")}}, seen);
    typeKey(Qt::Key_Space);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].text, QStringLiteral("Save split files before quitting?"));
    QApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &main; }, 1000))
        << "the keyboard is back on the main window";
    EXPECT_EQ(QGuiApplication::focusWindow(), main.windowHandle());
    typeKey(Qt::Key_A);
    EXPECT_EQ(field->text(), QStringLiteral("a")) << "a key typed is heard there";
}

// The pad maps open with the keyboard on the map list's first cell that can
// change, current and framed: they opened on the black pad-name column,
// where nothing showed it. Paste Special's first row may lack a head choice.
TEST(PadMaps, OpenWithTheKeyboardOnTheFirstChangeableCellFramed)
{
    drumUtilities::resetState();
    struct Case {
        const char* what;
        std::function<QDialog*(ScriptedPrompts&, QVector<qint64>&)> make;
        QTreeWidget* (*list)(QDialog*);
        int row;
        int column;
    };
    auto pasteList = [](QDialog* d) { return static_cast<PasteSpecial*>(d)->instrumentMapListBox; };
    auto convertList = [](QDialog* d) { return static_cast<wndConvertKits*>(d)->kitMapListBox; };
    const Case cases[] = {
        {"Paste Special",
         [](ScriptedPrompts& p, QVector<qint64>& map) {
             auto* d = new PasteSpecial(&p);
             d->setup(std::make_shared<PasteSpecialKit>(QSet<qint64>{1, 10}), drumUtilities::padNameList("TD-9"), map,
                      QStringLiteral("TD-9"));
             return static_cast<QDialog*>(d);
         },
         pasteList, 0, 1},
        {"conversion",
         [](ScriptedPrompts& p, QVector<qint64>& map) {
             auto* d = new wndConvertKits(&p);
             static bool erase = false;
             const QStringList from = drumUtilities::padNameList("TD-12");
             const QStringList to = drumUtilities::padNameList("TD-20");
             map.clear();
             for (int i = 0; i < to.size(); ++i)
                 map << qMin<qint64>(i, from.size() - 1);
             d->setup({QStringLiteral("TD-12"), QStringLiteral("TD-20"), from, to}, &map, &erase);
             return static_cast<QDialog*>(d);
         },
         convertList, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompts prompts;
        QVector<qint64> map;
        std::unique_ptr<QDialog> d(c.make(prompts, map));
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        realBoxes::activate(d.get());
        QApplication::processEvents();
        QTreeWidget* list = c.list(d.get());
        EXPECT_EQ(QApplication::focusWidget(), list) << "the keyboard starts in the map";
        EXPECT_EQ(list->currentIndex(), list->model()->index(c.row, c.column));
        const QImage image = list->viewport()->grab().toImage();
        const QRect r = list->visualRect(list->currentIndex());
        const QColor text = list->palette().color(QPalette::Active, QPalette::Text);
        EXPECT_EQ(image.pixelColor(r.left() + 1, r.center().y()), text) << "the cell is framed";
        EXPECT_EQ(image.pixelColor(r.center().x(), r.top() + 1), text);
        d->hide();
    }
}

// Return on a focused button presses that button, in every dialog: the
// dialogs pressed their default button instead (a focused Cancel pressed
// Paste, Split or Send), or, its default disabled, nothing.
TEST(DialogKeyboard, ReturnPressesTheFocusedButtonOfEveryDialog)
{
    drumUtilities::resetState();
    AimedInput::Filter aimed;
    qApp->installEventFilter(&aimed);
    QTemporaryDir dir;
    QFile dump(dir.filePath(QStringLiteral("Dump.syx")));
    ASSERT_TRUE(dump.open(QIODevice::WriteOnly));
    dump.write(SysexBuilder::gen2Kit(SysexBuilder::bytes({0x00, 0x7A}), 0, SysexBuilder::gen2Image("Rock", 2188)));
    dump.close();
    LoopbackMidi midi;
    midi.destinationNames = {QStringLiteral("Module")};
    midi.sourceNames = {QStringLiteral("Module")};
    FakeHost host;
    QVector<qint64> map;
    bool erase = false;

    struct Case {
        const char* what;
        std::function<QDialog*(ScriptedPrompts&)> make;
        QString focused;  // the button's object name
    };
    auto pasteSpecial = [&](ScriptedPrompts& p) {
        auto* d = new PasteSpecial(&p);
        d->setup(std::make_shared<PasteSpecialKit>(), drumUtilities::padNameList("TD-9"), map, QStringLiteral("TD-9"));
        return static_cast<QDialog*>(d);
    };
    auto convert = [&](ScriptedPrompts& p) {
        auto* d = new wndConvertKits(&p);
        const QStringList pads = drumUtilities::padNameList("TD-20");
        map.clear();
        for (int i = 0; i < pads.size(); ++i)
            map << i;
        d->setup({QStringLiteral("TD-20"), QStringLiteral("TD-20"), pads, pads}, &map, &erase);
        return static_cast<QDialog*>(d);
    };
    auto splitter = [&](ScriptedPrompts& p) {
        auto* d = new SplitBulkDump(p);
        d->openOn(dump.fileName());
        return static_cast<QDialog*>(d);
    };
    auto send = [&](ScriptedPrompts& p) {
        auto* d = new SendDialog(midi, p, host);
        d->setSysexStream(sysexOfLength(10));
        return static_cast<QDialog*>(d);
    };
    auto receive = [&](ScriptedPrompts& p) { return static_cast<QDialog*>(new ReceiveDialog(midi, p, host)); };
    const Case cases[] = {
        {"Paste Special, Cancel", pasteSpecial, "pbtnCancel"},
        {"Paste Special, a Quick Select button", pasteSpecial, "bvlBtnSelectNone"},
        {"Paste Special, Paste", pasteSpecial, "pbtnPaste"},
        {"conversion, Cancel", convert, "pbtnCancel"},
        {"splitter, Cancel", splitter, "pbtnCancel"},
        {"Send, Cancel", send, "CancelButton"},
        {"Receive, Cancel", receive, "CancelButton"},
        {"Receive, Start", receive, "StartButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompts prompts;
        std::unique_ptr<QDialog> d(c.make(prompts));
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        realBoxes::activate(d.get());
        // It opened with the keyboard on a control of its own, in sight.
        QWidget* opened = QApplication::focusWidget();
        ASSERT_NE(opened, nullptr);
        EXPECT_TRUE(d->isAncestorOf(opened) && opened->isVisible()) << opened->objectName().toStdString();
        auto* button = d->findChild<QAbstractButton*>(c.focused);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        QList<std::pair<QAbstractButton*, std::shared_ptr<int>>> pressed;
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>()) {
            auto count = std::make_shared<int>(0);
            QObject::connect(b, &QAbstractButton::clicked, [count] { ++*count; });
            pressed.append({b, count});
        }
        button->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), button);
        realBoxes::typeKey(Qt::Key_Return);
        for (const auto& [b, count] : pressed)
            EXPECT_EQ(*count, b == button ? 1 : 0) << b->objectName().toStdString();
        if (auto* r = qobject_cast<ReceiveDialog*>(d.get()); r && r->StopButton->isEnabled())
            r->StopButton->click();
        if (d->isVisible())
            d->close();
        QApplication::processEvents();
    }
}

// The Send dialog's "Message Delay(mS)" slider under the wheel: a turn over
// it without a click or the keyboard there leaves the delay, and the delay
// the dialog stores as it closes, at 50 (it went to 0, and every later send
// started with no pause between messages); with the keyboard on it, the
// wheel moves it.
TEST(DialogWheel, TheSendDelayChangesOnlyWithTheKeyboardOnIt)
{
    AimedInput::Filter aimed;
    qApp->installEventFilter(&aimed);
    LoopbackMidi midi;
    midi.destinationNames = {QStringLiteral("Module")};
    for (const bool focused : {false, true}) {
        SCOPED_TRACE(focused ? "with the keyboard" : "without it");
        FakeHost host;
        ScriptedPrompts prompts;
        SendDialog d(midi, prompts, host);
        d.setSysexStream(sysexOfLength(10));
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        realBoxes::activate(&d);
        QSlider* slider = d.interMessageDelay;
        ASSERT_EQ(slider->value(), 50);
        if (focused)
            slider->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(slider->hasFocus(), focused);
        for (int notch = 0; notch < 10; ++notch) {
            const QPointF at = QRectF(slider->rect()).center();
            QWheelEvent wheel(at, slider->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(slider, &wheel);
        }
        if (focused) {
            EXPECT_LT(slider->value(), 50);
        } else {
            EXPECT_EQ(slider->value(), 50);
            EXPECT_EQ(d.delayEditField->text(), QStringLiteral("50"));
        }
        d.close();
        QApplication::processEvents();
        EXPECT_EQ(host.delay, focused ? slider->value() : 50) << "the delay stored";
    }
}
