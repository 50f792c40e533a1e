#include "widgets/WidgetPrompts.h"

#include "kits/drumUtilities.h"

#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QWindow>

namespace {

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
    box.setIcon(boxIcon(look.icon));
    box.setWindowTitle(look.title);
    box.setText(text);
    box.setInformativeText(explanation);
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
    QMenu menu(m_parent);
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
            QMenu* sub = menu.addMenu(child.caption);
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

} // namespace

QString WidgetPrompts::chooseInstrument(const drumUtilities::InstrumentMenuItem& menu)
{
    return chooseInstrumentAt(menu, QCursor::pos());
}

QString WidgetPrompts::chooseInstrumentAt(const drumUtilities::InstrumentMenuItem& menu, const QPoint& where)
{
    QMenu popup(m_parent);
    fillInstrumentMenu(popup, menu);
    if (popup.isEmpty())
        return QString();
    QAction* chosen = execKeepingKeyboard(popup, where, nullptr);
    return chosen && chosen->data().isValid() ? chosen->data().toString() : QString();
}
