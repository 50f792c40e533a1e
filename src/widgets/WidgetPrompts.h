#pragma once
// The program's questions to the user as Qt dialogs, shown over the window
// that asks (the main window, or a kit editor through forWindow): each box
// is window-modal to it, comes up over it with the keyboard on its default
// button, and gives the keyboard back to the control of that window that
// had it when the window stays open.

#include "library/UserPrompts.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QFileDialog;
class QMessageBox;

class WidgetPrompts : public UserPrompts {
public:
    explicit WidgetPrompts(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    std::unique_ptr<UserPrompts> forWindow(QObject* window) override;

    void showMessage(const QString& text) override;
    int ask(const QString& text, const QStringList& buttons) override;
    int askWithExplanation(const QString& text, const QString& explanation, const QStringList& buttons) override;
    void showMessageWithLook(const QString& text, const PromptLook& look) override;
    int askWithLook(const QString& text, const QStringList& buttons, const PromptLook& look) override;
    int askWithExplanationAndLook(const QString& text, const QString& explanation, const QStringList& buttons,
                                  const PromptLook& look) override;
    QString openFileName(const QString& caption, const QString& startFolder, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& startFolder, const QString& suggestedName,
                         const QString& filter, QString* selectedFilter = nullptr) override;
    QString folderName(const QString& caption, const QString& startFolder) override;
    int chooseFromMenu(const QStringList& items) override;
    QString chooseInstrument(const drumUtilities::InstrumentMenuItem& menu) override;
    int chooseFromMenuAt(const QStringList& items, const QPoint& where, int current) override;
    QString chooseInstrumentAt(const drumUtilities::InstrumentMenuItem& menu, const QPoint& where,
                               const QString& currentTag) override;

    // The extension of a filter entry's first pattern, without its dot
    // ("td0" for "TD0 Backup File (*.td0 *.TD0)"); empty when it has none.
    static QString suffixOfFilter(const QString& filter);
    // Keeps the save dialog's default suffix on the extension of the filter
    // entry chosen, from now on and whenever the user chooses another.
    static void followChosenFilter(QFileDialog& dialog);
    // Puts a message box's look, texts and buttons (the first the default,
    // "Cancel" the one Escape presses) into `box`; returns the buttons in
    // order.
    static QList<QAbstractButton*> buildBox(QMessageBox& box, const PromptLook& look, const QString& text,
                                            const QString& explanation, const QStringList& buttons);

private:
    QPointer<QWidget> m_parent;

    int showBox(const PromptLook& look, const QString& text, const QString& explanation, const QStringList& buttons);
};
