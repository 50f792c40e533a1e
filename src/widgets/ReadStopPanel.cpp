#include "widgets/ReadStopPanel.h"

#include "widgets/ButtonFocus.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kSteps = 1000;

// What the user aims at a window: refused in a guarded one while a read runs.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Shortcut:
        return true;
    default:
        return false;
    }
}

// A press, not a release or a move: the one the note answers.
bool isPress(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::KeyPress
        || type == QEvent::Wheel || type == QEvent::Drop || type == QEvent::Shortcut;
}

} // namespace

ReadStopPanel::ReadStopPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("readStop"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("readNote"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("readProgress"));
    m_bar->setRange(0, kSteps);
    m_bar->setTextVisible(false);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("readCancel"));
    // A click leaves the keyboard where it was; Escape is its key.
    ButtonFocus::reachByTab(m_cancel);
    m_cancel->setAutoDefault(false);
    row->addWidget(m_note, 1);
    row->addWidget(m_bar, 1);
    row->addWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, [this] { requestStop(Stop::Cancel); });
    hide();
}

ReadStopPanel::~ReadStopPanel()
{
    if (m_running)
        qApp->removeEventFilter(this);
}

void ReadStopPanel::begin(const QString& caption, const QList<QWidget*>& passes, const QList<QKeySequence>& quitKeys)
{
    m_caption = caption;
    m_note->setText(caption);
    m_stop = Stop::None;
    // The last read's stop turned it off.
    m_cancel->setEnabled(true);
    m_bar->setValue(0);
    m_guarded.clear();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && !(w->windowType() == Qt::Popup))
            m_guarded.insert(w);
    }
    m_passes.clear();
    for (QWidget* w : passes)
        m_passes << w;
    m_quitKeys = quitKeys;
    if (!m_running) {
        // Installed last, it sees each event before the windows' own filters.
        qApp->installEventFilter(this);
        m_running = true;
    }
    show();
}

void ReadStopPanel::end()
{
    if (m_running) {
        qApp->removeEventFilter(this);
        m_running = false;
    }
    m_guarded.clear();
    m_passes.clear();
    hide();
}

void ReadStopPanel::setDone(double done)
{
    m_bar->setValue(static_cast<int>(std::clamp(done, 0.0, 1.0) * kSteps));
}

void ReadStopPanel::requestStop(Stop why)
{
    if (why == Stop::None || (m_stop == Stop::Quit))
        return;
    m_stop = why;
    m_cancel->setEnabled(false);
    m_note->setText(m_caption + QStringLiteral(": stopping..."));
}

bool ReadStopPanel::passes(QObject* watched) const
{
    if (watched == m_cancel)
        return true;
    auto* w = qobject_cast<QWidget*>(watched);
    for (const QPointer<QWidget>& p : m_passes) {
        if (p && w && (w == p || p->isAncestorOf(w)))
            return true;
    }
    return false;
}

bool ReadStopPanel::guarded(QObject* watched) const
{
    // The panel's own window too, when it is one: Escape there is its key.
    if (auto* w = qobject_cast<QWidget*>(watched))
        return m_guarded.contains(w->window()) || w->window() == window();
    // A shortcut of an action: the window's own keys, unless they are Quit's.
    if (auto* a = qobject_cast<QAction*>(watched)) {
        for (const QKeySequence& k : a->shortcuts()) {
            if (m_quitKeys.contains(k))
                return false;
        }
        return true;
    }
    return false;
}

bool ReadStopPanel::isQuitKey(const QKeyEvent& key) const
{
    return m_quitKeys.contains(QKeySequence(key.keyCombination()));
}

void ReadStopPanel::refuse()
{
    if (m_stop == Stop::None)
        m_note->setText(m_caption + QStringLiteral(": press Cancel or Escape to stop it"));
}

bool ReadStopPanel::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (!m_running || !isUserInput(type) || passes(watched) || !guarded(watched))
        return QWidget::eventFilter(watched, event);
    if (type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            if (m_cancel->isEnabled())
                m_cancel->click();
            requestStop(Stop::Cancel);
            return true;
        }
        if (isQuitKey(*key)) {
            requestStop(Stop::Quit);
            return true;
        }
    }
    // A drag over a guarded window is told that nothing is dropped there.
    if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop)
        event->ignore();
    if (isPress(type))
        refuse();
    return true;
}
