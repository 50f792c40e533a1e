#include "editors/KitNavigation.h"

#include "kits/KitText.h"
#include "editors/EditingCycle.h"
#include "editors/ParameterGridView.h"
#include "library/UserPrompts.h"

#include <QComboBox>
#include <QSignalBlocker>

void KitNavigation::bind(QWidget* window, QComboBox* selector, std::function<void()> showKit)
{
    m_window = window;
    m_selector = selector;
    m_showKit = std::move(showKit);
}

void KitNavigation::leave()
{
    ParameterGridView::commitOpenEdits(m_window);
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

bool KitNavigation::cancel(UserPrompts* prompts)
{
    if (!m_cycle.isOpen())
        return true;
    leave();
    if (const int changed = m_cycle.changedKitCount(); changed > 0) {
        const QString kits = KitText::counted(changed, QStringLiteral("kit"));
        // Nobody to ask keeps the changes too.
        const int answer = prompts ? prompts->askWithLook(QStringLiteral("Discard the changes to ") + kits
                                                              + QLatin1Char('?'),
                                                          {QStringLiteral("Keep Editing"), QStringLiteral("Discard")},
                                                          PromptLook::caution())
                                   : -1;
        if (answer != 1)
            return false;
    }
    m_cycle.cancel();
    return true;
}
