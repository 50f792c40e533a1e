#include "widgets/WidgetPrompts.h"

#include "kits/drumUtilities.h"
#include "widgets/TextRoom.h"

#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

// A menu opened at a cell: the arrows stop at its ends instead of coming
// round, so that Down from the last item (where a value past the list
// opens) stays there rather than landing on the first.
class CellMenu : public QMenu {
public:
    using QMenu::QMenu;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool down = event->key() == Qt::Key_Down;
        if ((down || event->key() == Qt::Key_Up) && !(event->modifiers() & ~Qt::KeypadModifier)) {
            QAction* end = nullptr;
            const QList<QAction*> all = actions();
            for (qsizetype i = 0; i < all.size(); ++i) {
                QAction* a = all[down ? all.size() - 1 - i : i];
                if (a->isVisible() && !a->isSeparator() && a->isEnabled()) {
                    end = a;
                    break;
                }
            }
            if (end && activeAction() == end) {
                event->accept();
                return;
            }
        }
        QMenu::keyPressEvent(event);
    }
};

// Runs the menu; the window that had the keyboard has it again once the
// menu is gone, however it was left (some platforms leave no window with
// the keyboard after a menu dismissed by Escape).
QAction* execKeepingKeyboard(QMenu& menu, const QPoint& where, QAction* at)
{
    const QPointer<QWindow> had = QGuiApplication::focusWindow();
    QAction* chosen = menu.exec(where, at);
    if (had && had->isVisible() && QGuiApplication::focusWindow() != had)
        had->requestActivate();
    return chosen;
}

QMessageBox::Icon boxIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::None:
        return QMessageBox::NoIcon;
    case PromptIcon::Note:
        return QMessageBox::Information;
    case PromptIcon::Question:
        return QMessageBox::Question;
    case PromptIcon::Caution:
        return QMessageBox::Warning;
    case PromptIcon::Stop:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QList<QAbstractButton*> WidgetPrompts::buildBox(QMessageBox& box, const PromptLook& look, const QString& text,
                                                const QString& explanation, const QStringList& buttons)
{
    TextRoom::speakBoxesPlainly();
    box.setIcon(boxIcon(look.icon));
    box.setWindowTitle(look.title);
    box.setText(text);
    box.setInformativeText(explanation);
    // A screen reader reads the texts' words, not the joiners that keep an
    // option on one line.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        label->setAccessibleName(TextRoom::spoken(text));
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setAccessibleName(TextRoom::spoken(explanation));
    box.setAccessibleName(look.title.isEmpty() ? TextRoom::spoken(text) : look.title);
    box.setAccessibleDescription(
        TextRoom::spoken(explanation.isEmpty() ? text : text + QStringLiteral("\n\n") + explanation));
    QList<QAbstractButton*> made;
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        // Only a button that leaves everything as it is ("Cancel", "Keep
        // Editing") answers Escape; otherwise the user has to choose
        // (Escape must never pick "Don't Save" or "Discard").
        const bool goesBack = buttons[i] == QLatin1String("Cancel") || buttons[i] == QLatin1String("Keep Editing");
        const QMessageBox::ButtonRole role = goesBack ? QMessageBox::RejectRole
                                             : i == 0 ? QMessageBox::AcceptRole
                                                      : QMessageBox::ActionRole;
        QPushButton* b = box.addButton(buttons[i], role);
        made << b;
        if (i == 0)
            box.setDefaultButton(b);
        if (goesBack)
            box.setEscapeButton(b);
    }
    if (buttons.isEmpty())
        box.addButton(QMessageBox::Ok);
    return made;
}

std::unique_ptr<UserPrompts> WidgetPrompts::forWindow(QObject* window)
{
    return std::make_unique<WidgetPrompts>(qobject_cast<QWidget*>(window));
}

int WidgetPrompts::showBox(const PromptLook& look, const QString& text, const QString& explanation,
                           const QStringList& buttons)
{
    QWidget* owner = m_parent ? m_parent->window() : nullptr;
    // The control that has the keyboard in the asking window (or had it
    // last, should the window not be active just now).
    const QPointer<QWidget> had = owner ? owner->focusWidget() : nullptr;
    // Before the box exists: a screen reader may ask for it as it is made.
    TextRoom::speakBoxesPlainly();
    QMessageBox box(owner);
    if (owner)
        box.setWindowModality(Qt::WindowModal);
    const QList<QAbstractButton*> made = buildBox(box, look, text, explanation, buttons);
    // Shown and asked for the keyboard at once: a window system without a
    // window manager gives a new window none, and one with a manager may
    // leave it where it was.
    box.show();
    box.raise();
    box.activateWindow();
    if (QPushButton* b = box.defaultButton())
        b->setFocus(Qt::ActiveWindowFocusReason);
    box.exec();
    // The window manager would hand the keyboard to whichever window it
    // likes (a blocked main window under an editor, say).
    if (owner && owner->isVisible()) {
        owner->raise();
        owner->activateWindow();
        if (had && had->window() == owner && had->isVisible() && had->isEnabled())
            had->setFocus(Qt::ActiveWindowFocusReason);
    }
    return static_cast<int>(made.indexOf(box.clickedButton()));
}

void WidgetPrompts::showMessage(const QString& text) { showMessageWithLook(text, PromptLook::message()); }

int WidgetPrompts::ask(const QString& text, const QStringList& buttons)
{
    return askWithLook(text, buttons, PromptLook::question());
}

int WidgetPrompts::askWithExplanation(const QString& text, const QString& explanation, const QStringList& buttons)
{
    return askWithExplanationAndLook(text, explanation, buttons, PromptLook::caution());
}

void WidgetPrompts::showMessageWithLook(const QString& text, const PromptLook& look)
{ showBox(look, text, QString(), {}); }

int WidgetPrompts::askWithLook(const QString& text, const QStringList& buttons, const PromptLook& look)
{
    return showBox(look, text, QString(), buttons);
}

int WidgetPrompts::askWithExplanationAndLook(const QString& text, const QString& explanation,
                                             const QStringList& buttons, const PromptLook& look)
{
    return showBox(look, text, explanation, buttons);
}

QString WidgetPrompts::openFileName(const QString& caption, const QString& startFolder, const QString& filter)
{
    return QFileDialog::getOpenFileName(m_parent, caption, startFolder, filter);
}

QString WidgetPrompts::suffixOfFilter(const QString& filter)
{
    // "TD0 Backup File (*.td0 *.TD0)": the first pattern's extension.
    static const QRegularExpression firstPattern(QStringLiteral("\\(\\s*\\*\\.([^\\s)*?]+)"));
    const QRegularExpressionMatch m = firstPattern.match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

void WidgetPrompts::followChosenFilter(QFileDialog& dialog)
{
    // A name typed without an extension gets the chosen type's, and the
    // dialog asks about replacing a file under that full name.
    dialog.setDefaultSuffix(suffixOfFilter(dialog.selectedNameFilter()));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) { dialog.setDefaultSuffix(suffixOfFilter(filter)); });
}

QString WidgetPrompts::saveFileName(const QString& caption, const QString& startFolder,
                                    const QString& suggestedName, const QString& filter, QString* selectedFilter)
{
    const QString start = suggestedName.isEmpty() ? startFolder
                          : startFolder.isEmpty() ? suggestedName
                                                  : QDir(startFolder).filePath(suggestedName);
    QFileDialog dialog(m_parent, caption, start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    followChosenFilter(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().value(0);
}

QString WidgetPrompts::folderName(const QString& caption, const QString& startFolder)
{
    return QFileDialog::getExistingDirectory(m_parent, caption, startFolder);
}

int WidgetPrompts::chooseFromMenu(const QStringList& items) { return chooseFromMenuAt(items, QCursor::pos(), -1); }

int WidgetPrompts::chooseFromMenuAt(const QStringList& items, const QPoint& where, int current)
{
    CellMenu menu(m_parent);
    for (const QString& item : items)
        menu.addAction(item);
    // The item the cell holds comes up at the cell, active.
    QAction* at = current >= 0 && current < menu.actions().size() ? menu.actions().at(current) : nullptr;
    if (at)
        menu.setActiveAction(at);
    QAction* chosen = execKeepingKeyboard(menu, where, at);
    return chosen ? static_cast<int>(menu.actions().indexOf(chosen)) : -1;
}

namespace {

// One menu level: an entry with entries of its own becomes a submenu; an
// entry with a tag is an instrument, carrying the tag as its data; an entry
// with neither is shown but cannot be chosen.
void fillInstrumentMenu(QMenu& menu, const drumUtilities::InstrumentMenuItem& item)
{
    for (const drumUtilities::InstrumentMenuItem& child : item.children) {
        if (!child.children.isEmpty()) {
            QMenu* sub = new CellMenu(child.caption, &menu);
            menu.addMenu(sub);
            fillInstrumentMenu(*sub, child);
        } else {
            QAction* a = menu.addAction(child.caption);
            if (child.tag)
                a->setData(*child.tag);
            else
                a->setEnabled(false);
        }
    }
}

// The instrument entry with `tag`, or the one whose ID is nearest to it
// (the lower of two as near); null when the menu has none.
QAction* instrumentEntry(QMenu& menu, const QString& tag)
{
    bool numeric = false;
    const qint64 id = tag.toLongLong(&numeric);
    QAction* nearest = nullptr;
    qint64 nearestId = 0;
    std::function<QAction*(QMenu&)> walk = [&](QMenu& m) -> QAction* {
        for (QAction* a : m.actions()) {
            if (a->menu()) {
                if (QAction* found = walk(*a->menu()))
                    return found;
                continue;
            }
            if (!a->data().isValid())
                continue;
            const QString t = a->data().toString();
            if (t == tag)
                return a;
            bool ok = false;
            const qint64 v = t.toLongLong(&ok);
            if (!numeric || !ok)
                continue;
            const qint64 d = v > id ? v - id : id - v;
            const qint64 nd = nearestId > id ? nearestId - id : id - nearestId;
            if (!nearest || d < nd || (d == nd && v < nearestId)) {
                nearest = a;
                nearestId = v;
            }
        }
        return nullptr;
    };
    QAction* exact = walk(menu);
    return exact ? exact : nearest;
}

// The actions from the top menu down to `entry`: the submenus it lies in,
// then the entry.
QList<QAction*> pathTo(QMenu& top, QAction* entry)
{
    QList<QAction*> path;
    for (QAction* a : top.actions()) {
        if (a == entry)
            return {a};
        if (a->menu()) {
            const QList<QAction*> below = pathTo(*a->menu(), entry);
            if (!below.isEmpty())
                return QList<QAction*>{a} + below;
        }
    }
    return path;
}

} // namespace

QString WidgetPrompts::chooseInstrument(const drumUtilities::InstrumentMenuItem& menu)
{
    QMenu popup(m_parent);
    fillInstrumentMenu(popup, menu);
    if (popup.isEmpty())
        return QString();
    QAction* chosen = execKeepingKeyboard(popup, QCursor::pos(), nullptr);
    return chosen && chosen->data().isValid() ? chosen->data().toString() : QString();
}

QString WidgetPrompts::chooseInstrumentAt(const drumUtilities::InstrumentMenuItem& menu, const QPoint& where,
                                          const QString& currentTag)
{
    CellMenu popup(m_parent);
    fillInstrumentMenu(popup, menu);
    if (popup.isEmpty())
        return QString();
    // The instrument the cell holds (or the nearest) comes up active, its
    // submenus open: the arrows go on from it.
    const QList<QAction*> path = currentTag.isEmpty() ? QList<QAction*>() : pathTo(popup, instrumentEntry(popup, currentTag));
    if (path.size() > 1) {
        QTimer::singleShot(0, &popup, [&popup, path] {
            QMenu* level = &popup;
            for (QAction* a : path) {
                if (!level || !level->isVisible())
                    return;
                level->setActiveAction(a);
                level = a->menu();
            }
        });
    } else if (path.size() == 1) {
        popup.setActiveAction(path.first());
    }
    QAction* chosen = execKeepingKeyboard(popup, where, path.value(0));
    return chosen && chosen->data().isValid() ? chosen->data().toString() : QString();
}
