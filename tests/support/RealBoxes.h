#pragma once
// The real message boxes driven as a user would: keys typed where the window
// system sends them (to the window that has the keyboard) and a box
// answered by key or click from a timer, so that no test waits on a box
// the input does not reach.

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace realBoxes {

// A key typed as the window system delivers it: to the window that has the
// keyboard, to its focus control (and to nothing when that window is
// blocked by a modal one).
inline void typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWindow* target = QGuiApplication::focusWindow();
    if (!target) {
        ADD_FAILURE() << "no window has the keyboard";
        return;
    }
    QTest::keyClick(target, key, modifiers);
    QApplication::processEvents();
}

// The window shown and given the keyboard, as a user's click would. A
// window manager may still be handing the keyboard to a window mapped just
// before, so the request is repeated until the window has it.
inline void activate(QWidget* window)
{
    bool active = false;
    for (int i = 0; i < 10 && !active; ++i) {
        window->activateWindow();
        active = QTest::qWaitFor(
            [window] {
                return QApplication::activeWindow() == window
                       && QGuiApplication::focusWindow() == window->windowHandle();
            },
            200);
    }
    EXPECT_TRUE(active) << "the window never got the keyboard";
}

// How a box is answered: by a key typed, or a click on a button.
enum class Answer { Escape, Enter, Click };

inline const char* nameOf(Answer how)
{
    switch (how) {
    case Answer::Escape: return "Escape";
    case Answer::Enter: return "Enter";
    case Answer::Click: return "click";
    }
    return "";
}

// What a box was like once up.
struct BoxSeen {
    bool up = false;
    QString text;
    QWidget* owner = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    bool active = false;
    QString focused;  // the caption of the button with the keyboard
    bool stayedUp = false;
};

// Records what `box` is like once up and answers it as `how` says (a click
// on the button captioned `click`); a box the answer does not reach is
// closed anyway.
inline void answerBox(QMessageBox* box, Answer how, const QString& click, BoxSeen& seen)
{
    seen.up = true;
    seen.text = box->text();
    seen.owner = box->parentWidget();
    seen.modality = box->windowModality();
    seen.active = QTest::qWaitFor([box] { return QApplication::activeWindow() == box; }, 500);
    if (auto* b = qobject_cast<QAbstractButton*>(QApplication::focusWidget()))
        seen.focused = b->text();
    switch (how) {
    case Answer::Escape:
        typeKey(Qt::Key_Escape);
        break;
    case Answer::Enter:
        typeKey(Qt::Key_Return);
        break;
    case Answer::Click:
        for (QAbstractButton* b : box->buttons())
            if (b->text() == click)
                QTest::mouseClick(b, Qt::LeftButton);
        break;
    }
    seen.stayedUp = box->isVisible();
    if (box->isVisible())
        box->reject();
}

// Answers the next box once it is up, as `how` says (a click on the button
// captioned `click`), and records what it was like. A box the answer does
// not reach is closed anyway.
inline void answerNextBox(Answer how, const QString& click, BoxSeen& seen)
{
    QTimer::singleShot(0, [how, click, &seen] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            answerBox(box, how, click, seen);
    });
}

// One answer of a series: how, and the caption clicked.
struct Reply {
    Answer how;
    QString click;
};

// Answers the boxes that come up one after another while `owner` lives, the
// i-th as `replies[i]` says, and records each in `seen`. `whileUp` runs
// with each box up, before it is answered (what the user does meanwhile).
inline void answerBoxesInTurn(QObject* owner, const QList<Reply>& replies, QList<BoxSeen>& seen,
                              const std::function<void()>& whileUp = {})
{
    auto* timer = new QTimer(owner);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, replies, &seen, whileUp] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->property("realBoxes.answered").toBool())
            return;
        box->setProperty("realBoxes.answered", true);
        if (whileUp)
            whileUp();
        const Reply reply = replies.value(seen.size(), Reply{Answer::Escape, QString()});
        seen.append(BoxSeen());
        answerBox(box, reply.how, reply.click, seen.last());
        if (seen.size() >= replies.size())
            timer->stop();
    });
    timer->start();
}

} // namespace realBoxes
