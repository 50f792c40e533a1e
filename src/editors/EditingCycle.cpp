#include "editors/EditingCycle.h"

#include "backup/TD0SetupInfo.h"
#include "kits/Functions.h"
#include "library/RowFunctions.h"
#include "library/KitListOps.h"
#include "library/KitRowModel.h"

#include <algorithm>
#include <cmath>

bool EditingCycle::open(KitRowModel& list, int row)
{
    m_kits.clear();
    m_editedBefore.clear();
    m_openedAs.clear();
    m_texts.clear();
    m_tags.clear();
    int show = 0;
    for (int j = 0; j < list.rowCount(); ++j) {
        if (const DrumKitPtr kit = list.kitAt(j)) {
            m_kits.append(kit->clone());
            m_editedBefore.append(list.isEditedKit(kit));
            m_openedAs.append(kitState(*m_kits.last()));
            const QString number = list.cell(j, 2);
            QString text = number + QStringLiteral(" - ") + list.cell(j, 0);
            if (m_options.selectorShowsComment)
                text += list.cell(j, 1);
            m_texts.append(text);
            m_tags.append(Functions::parseLeadingNumber(number));
        }
        if (j == row && !m_kits.isEmpty())
            show = static_cast<int>(m_kits.size()) - 1;
    }
    if (m_kits.isEmpty()) {
        m_list = nullptr;
        return false;
    }
    m_list = &list;
    m_current = -1;
    m_kitToEdit.reset();
    select(show);
    return true;
}

qint64 EditingCycle::kitNumber() const
{
    return m_current >= 0 && m_current < m_tags.size() ? m_tags[m_current] : 0;
}

bool EditingCycle::select(int index)
{
    if (index < 0 || index >= m_kits.size() || !m_kits[index])
        return false;
    m_current = index;
    m_kitToEdit = m_kits[index];
    return true;
}

bool EditingCycle::up() { return m_current < m_kits.size() - 1 && select(m_current + 1); }

bool EditingCycle::down() { return m_current > 0 && select(m_current - 1); }

QString EditingCycle::entryText(qint64 number, const drumKit& kit) const
{
    QString text = QString::number(number) + QStringLiteral(" - ") + kit.getName();
    if (m_options.selectorShowsComment)
        text += kit.getComment();
    return text;
}

void EditingCycle::rewriteEntry()
{
    if (m_current >= 0 && m_current < m_texts.size())
        m_texts[m_current] = entryText(m_tags[m_current], *m_kitToEdit);
}

void EditingCycle::rename(const QString& text)
{
    if (!m_kitToEdit)
        return;
    m_kitToEdit->changeName(KitListOps::cleanName(text, m_options.nameWidth));
    rewriteEntry();
}

void EditingCycle::changeComment(const QString& text)
{
    if (!m_kitToEdit || m_options.commentWidth <= 0)
        return;
    m_kitToEdit->changeComment(KitListOps::cleanName(text, m_options.commentWidth));
    rewriteEntry();
}

void EditingCycle::commit(const QString& firstKitNumberText)
{
    if (!m_list)
        return;
    KitRowModel& list = *m_list;
    const std::shared_ptr<const TD0SetupInfo> setup = list.rowCount() > 0 ? list.cellTag(0, 1).setup : nullptr;
    list.clear();
    if (setup && !m_options.setupKind.isEmpty()) {
        const int r = list.addRow({setup->folderName, m_options.setupKind, QString()}, true);
        CellTag tag;
        tag.setup = setup;
        list.setCellTag(r, 1, tag);
    }
    for (int i = 0; i < m_kits.size(); ++i) {
        const DrumKitPtr& kit = m_kits[i];
        const int r = list.addRow({kit->getName(), kit->getComment(), QString()}, true);
        CellTag tag;
        tag.kit = kit;
        list.setCellTag(r, 0, tag);
        if (m_editedBefore.value(i) || kitState(*kit) != m_openedAs.value(i))
            list.noteEditedKit(kit);
    }
    Functions::renumberColumn(list, 2, Functions::parseLeadingNumber(firstKitNumberText));
    list.selectNone();
    cancel();
}

void EditingCycle::cancel()
{
    m_list = nullptr;
    m_kits.clear();
    m_editedBefore.clear();
    m_openedAs.clear();
    m_texts.clear();
    m_tags.clear();
    m_current = -1;
    m_kitToEdit.reset();
}

int EditingCycle::changedKitCount() const
{
    int changed = 0;
    for (int i = 0; i < m_kits.size() && i < m_openedAs.size(); ++i)
        changed += kitState(*m_kits[i]) != m_openedAs[i] ? 1 : 0;
    return changed;
}

QVector<int> EditingCycle::changedKits() const
{
    QVector<int> changed;
    for (int i = 0; i < m_kits.size() && i < m_openedAs.size(); ++i) {
        if (kitState(*m_kits[i]) != m_openedAs[i])
            changed.append(i);
    }
    return changed;
}

QByteArray EditingCycle::kitState(drumKit& kit)
{
    // The name and comment as the kit reads them: a name written back as it
    // was is no change, whatever the kit kept of how it was set.
    QByteArray state = kit.getName().toUtf8() + '\0' + kit.getComment().toUtf8() + '\0' + kit.kitCommon;
    for (const QByteArray& record : kit.kitInstrument)
        state += '\0' + record;
    return state + '\0' + kit.toBinary();
}

int EditingCycle::windowHeight(double base, int rows, double lineHeight, double minimumSpan)
{
    const double span = std::max((rows + 3) * lineHeight, minimumSpan);
    return static_cast<int>(std::trunc(base + span));
}
