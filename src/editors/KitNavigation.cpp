#include "editors/KitNavigation.h"

#include "kits/KitText.h"
#include "editors/EditingCycle.h"
#include "editors/ParameterGridView.h"
#include "library/UserPrompts.h"
#include "widgets/PopupComboBox.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QListView>
#include <QSignalBlocker>

// The selector's entries, read from the cycle when shown: the text of
// entry i and, under Qt::UserRole, its tag (the kit number).
class KitSelectorEntries : public QAbstractListModel {
public:
    KitSelectorEntries(const EditingCycle& cycle, QObject* parent) : QAbstractListModel(parent), m_cycle(&cycle) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_count; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!m_cycle || !index.isValid() || index.row() >= m_count)
            return QVariant();
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_cycle->selectorText(index.row());
        if (role == Qt::UserRole)
            return QVariant::fromValue<qint64>(m_cycle->selectorTag(index.row()));
        return QVariant();
    }

    // One entry per kit of the cycle (none without one).
    void refresh(const EditingCycle* cycle)
    {
        beginResetModel();
        m_cycle = cycle;
        m_count = cycle ? cycle->kitCount() : 0;
        endResetModel();
    }

    void rewritten(int row)
    {
        if (row >= 0 && row < m_count)
            emit dataChanged(index(row), index(row));
    }

private:
    const EditingCycle* m_cycle;
    int m_count = 0;
};

KitNavigation::~KitNavigation()
{
    // The selector outlives the cycle it reads (it goes with the window's
    // widgets): it is left with no entry to read.
    if (m_entries) {
        const QSignalBlocker block(m_selector);
        m_entries->refresh(nullptr);
    }
}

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
    if (!m_entries) {
        m_entries = new KitSelectorEntries(m_cycle, m_selector);
        m_selector->setModel(m_entries);
        // Every entry is one line of one height, and the selector is
        // fitted to the widest there can be: the menu lays out its lines
        // from the first one's and reads only those it draws.
        if (auto* many = qobject_cast<PopupComboBox*>(m_selector))
            many->setManyEntries();
        else if (auto* lines = qobject_cast<QListView*>(m_selector->view()))
            lines->setUniformItemSizes(true);
    }
    m_entries->refresh(&m_cycle);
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
    if (m_entries) {
        const QSignalBlocker block(m_selector);
        m_entries->rewritten(m_cycle.current());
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
