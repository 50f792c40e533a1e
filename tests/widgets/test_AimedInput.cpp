// The wheel and Return act where the user aims: a value control without the
// keyboard lets a wheel turn pass to what lies under it (a list or a scroll
// area scrolls), and takes no keyboard from it; Return presses the focused
// button; a window that goes hands the keyboard to the one it belongs to.

#include "widgets/AimedInput.h"

#include <QApplication>
#include <QComboBox>
#include <QDial>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// One notch of the wheel, turned down, over the middle of `w`; spontaneous
// as the window system's are (those pass on to the parents when ignored,
// and may hand out the keyboard), or sent as a test sends.
void turnWheel(QWidget* w, bool spontaneous)
{
    const QPointF at = QRectF(w->rect()).center();
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    if (spontaneous) {
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(w, &wheel);
    } else {
        QApplication::sendEvent(w, &wheel);
    }
}

struct Shown {
    QWidget window;
    QLineEdit* other = new QLineEdit(&window);
    explicit Shown(QWidget* control)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(other);
        layout->addWidget(control);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

} // namespace

// Each value control: a wheel turn without the keyboard changes nothing,
// with the keyboard it steps the value; Tab and a click still give it the
// keyboard, the wheel does not.
TEST(AimedWheel, ChangesOnlyTheControlWithTheKeyboard)
{
    AimedInput::Filter aimed;
    qApp->installEventFilter(&aimed);
    struct Case {
        const char* what;
        std::function<QWidget*()> make;
        std::function<int(QWidget*)> value;
    };
    auto slider = [](QWidget* w) { return static_cast<QAbstractSlider*>(w)->value(); };
    const Case cases[] = {
        {"slider",
         [] {
             auto* s = new QSlider(Qt::Horizontal);
             s->setRange(0, 500);
             s->setValue(50);
             return s;
         },
         slider},
        {"dial",
         [] {
             auto* d = new QDial;
             d->setRange(0, 100);
             d->setValue(50);
             return d;
         },
         slider},
        {"spin box",
         [] {
             auto* s = new QSpinBox;
             s->setRange(0, 100);
             s->setValue(50);
             return s;
         },
         [](QWidget* w) { return static_cast<QSpinBox*>(w)->value(); }},
        {"decimal spin box",
         [] {
             auto* s = new QDoubleSpinBox;
             s->setRange(0, 100);
             s->setValue(50);
             return s;
         },
         [](QWidget* w) { return int(static_cast<QDoubleSpinBox*>(w)->value()); }},
        {"pop-up",
         [] {
             auto* c = new QComboBox;
             c->addItems({"A", "B", "C"});
             c->setCurrentIndex(1);
             return c;
         },
         [](QWidget* w) { return static_cast<QComboBox*>(w)->currentIndex(); }},
    };
    for (const Case& c : cases) {
        for (const bool spontaneous : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (spontaneous ? ", from the window system" : ", sent"));
            QWidget* control = c.make();
            Shown shown(control);
            shown.other->setFocus();
            const int before = c.value(control);
            EXPECT_NE(control->focusPolicy(), Qt::WheelFocus) << "the wheel gives no keyboard";
            turnWheel(control, spontaneous);
            EXPECT_EQ(c.value(control), before) << "without the keyboard";
            EXPECT_EQ(QApplication::focusWidget(), shown.other) << "the keyboard stayed where it was";

            control->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(control->hasFocus());
            turnWheel(control, spontaneous);
            EXPECT_NE(c.value(control), before) << "with the keyboard";
        }
    }
}

// A turn over a control without the keyboard, inside a scroll area, scrolls
// the area as if the control were not there.
TEST(AimedWheel, AScrollAreaUnderAControlStillScrolls)
{
    AimedInput::Filter aimed;
    qApp->installEventFilter(&aimed);
    auto* page = new QWidget;
    page->setMinimumSize(200, 2000);
    auto* spin = new QSpinBox(page);
    spin->setGeometry(10, 10, 100, 24);
    spin->setValue(50);
    auto* area = new QScrollArea;
    area->setWidget(page);
    area->resize(260, 200);
    Shown shown(area);
    shown.other->setFocus();
    const int top = area->verticalScrollBar()->value();
    turnWheel(spin, true);
    EXPECT_EQ(spin->value(), 50);
    EXPECT_GT(area->verticalScrollBar()->value(), top) << "the area scrolled";
    EXPECT_FALSE(spin->hasFocus());
}

// Return and Enter press the focused push or bevel button once, whatever
// the default button of its dialog; a held key presses it no more.
TEST(AimedReturn, PressesTheFocusedButton)
{
    AimedInput::Filter aimed;
    qApp->installEventFilter(&aimed);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Enter");
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* ok = new QPushButton(QStringLiteral("OK"));
        ok->setDefault(true);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"));
        cancel->setAutoDefault(false);
        auto* bevel = new QToolButton;
        for (QWidget* w : {static_cast<QWidget*>(ok), static_cast<QWidget*>(cancel), static_cast<QWidget*>(bevel)})
            layout->addWidget(w);
        QSignalSpy okPressed(ok, &QPushButton::clicked);
        QSignalSpy cancelPressed(cancel, &QPushButton::clicked);
        QSignalSpy bevelPressed(bevel, &QToolButton::clicked);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));

        cancel->setFocus(Qt::TabFocusReason);
        QTest::keyClick(cancel, key);
        EXPECT_EQ(cancelPressed.count(), 1);
        EXPECT_EQ(okPressed.count(), 0) << "not the default button";
        bevel->setFocus(Qt::TabFocusReason);
        QTest::keyClick(bevel, key);
        EXPECT_EQ(bevelPressed.count(), 1);
        QKeyEvent held(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(bevel, &held);
        EXPECT_EQ(bevelPressed.count(), 1) << "a held key";
        EXPECT_EQ(okPressed.count(), 0);
    }
}

// A window that closes while it has the keyboard hands it to the window it
// belongs to, or, that one gone, to the main window.
TEST(AimedKeyboard, GoesBackToTheWindowAClosedOneBelongsTo)
{
    AimedInput::Filter aimed;
    qApp->installEventFilter(&aimed);
    QMainWindow main;
    main.resize(300, 200);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    auto* middle = new QDialog(&main);
    auto* last = new QDialog(middle);
    for (QDialog* d : {middle, last}) {
        d->resize(200, 100);
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    }
    last->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(last));
    last->hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == middle; }, 1000))
        << "the window it belongs to";

    // Both gone at once, the nearest shown one is the main window.
    last->show();
    last->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(last));
    middle->hide();
    last->hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &main; }, 1000));
}
