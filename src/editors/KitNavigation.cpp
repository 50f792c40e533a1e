#include "editors/KitNavigation.h"

#include "editors/EditingCycle.h"

#include <QComboBox>
#include <QSignalBlocker>

void KitNavigation::bind(QComboBox* selector, std::function<void()> leaveKit, std::function<void()> showKit)
{
    m_selector = selector;
    m_leaveKit = std::move(leaveKit);
    m_showKit = std::move(showKit);
}

void KitNavigation::leave()
{
    if (m_leaveKit)
        m_leaveKit();
}

void KitNavigation::fill()
{
    const QSignalBlocker block(m_selector);
    m_selector->clear();
    const QStringList& texts = m_cycle.selectorTexts();
    for (int i = 0; i < texts.size(); ++i)
        m_selector->addItem(texts[i], m_cycle.selectorTags()[i]);
    m_selector->setCurrentIndex(m_cycle.current());
}

void KitNavigation::select(int index)
{
    leave();
    if (m_cycle.select(index) && m_showKit)
        m_showKit();
}

void KitNavigation::step(bool up)
{
    leave();
    if (up ? m_cycle.up() : m_cycle.down()) {
        {
            const QSignalBlocker block(m_selector);
            m_selector->setCurrentIndex(m_cycle.current());
        }
        if (m_showKit)
            m_showKit();
    }
}

void KitNavigation::rewriteCurrent()
{
    const int a = m_cycle.current();
    if (a >= 0 && a < m_selector->count()) {
        const QSignalBlocker block(m_selector);
        m_selector->setItemText(a, m_cycle.selectorTexts()[a]);
    }
}

void KitNavigation::ok(const QString& firstKitNumberText)
{
    leave();
    m_cycle.commit(firstKitNumberText);
}
