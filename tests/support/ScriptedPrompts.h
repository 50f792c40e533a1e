#pragma once
// UserPrompts for tests: answers come from queues set up by the test, and
// every text shown is recorded so wording can be asserted exactly.

#include "library/UserPrompts.h"

#include <QQueue>

#include <functional>
#include <ostream>

// Shown by GoogleTest as {"Title", icon}.
inline void PrintTo(const PromptLook& look, std::ostream* os)
{
    static const char* const names[] = {"none", "note", "question", "caution", "stop"};
    *os << "{\"" << look.title.toStdString() << "\", " << names[static_cast<int>(look.icon)] << "}";
}

class ScriptedPrompts : public UserPrompts {
public:
    QStringList shown;                  // every message and question text, in order
    QQueue<int> answers;                // indexes for ask(); -1 when empty
    QQueue<QString> openAnswers;        // results of openFileName()
    QQueue<QString> saveAnswers;        // results of saveFileName()
    QQueue<QString> saveFilterAnswers;  // selected filters for saveFileName()
    QQueue<QString> folderAnswers;      // results of folderName()
    QQueue<int> menuAnswers;            // results of chooseFromMenu()
    QList<QStringList> askedButtons;    // the buttons of each ask()
    QStringList filtersOffered;         // the filter of each file dialog
    QStringList dialogCaptions;         // the caption of each file or folder dialog
    QStringList startFolders;           // the start folder of each file or folder dialog
    QStringList suggestedNames;         // the suggested name of each save dialog
    // The look of each message and question (title and icon), in the order
    // of `shown`; a pop-up menu's entry has the plain message look.
    QList<PromptLook> looks;
    // Called with each message and question as it is shown, for tests that
    // look at what stands behind the box at that moment.
    std::function<void(const QString&)> onShown;

    void showMessage(const QString& text) override { showMessageWithLook(text, PromptLook::message()); }
    int ask(const QString& text, const QStringList& buttons) override
    {
        return askWithLook(text, buttons, PromptLook::question());
    }
    void showMessageWithLook(const QString& text, const PromptLook& look) override
    {
        shown << text;
        looks << look;
        if (onShown)
            onShown(text);
    }
    int askWithLook(const QString& text, const QStringList& buttons, const PromptLook& look) override
    {
        shown << text;
        looks << look;
        if (onShown)
            onShown(text);
        askedButtons << buttons;
        return answers.isEmpty() ? -1 : answers.dequeue();
    }
    // Recorded as one text, the explanation after an empty line.
    int askWithExplanation(const QString& text, const QString& explanation, const QStringList& buttons) override
    {
        return askWithExplanationAndLook(text, explanation, buttons, PromptLook::caution());
    }
    int askWithExplanationAndLook(const QString& text, const QString& explanation, const QStringList& buttons,
                                  const PromptLook& look) override
    {
        return askWithLook(text + QLatin1String("\n\n") + explanation, buttons, look);
    }
    QString openFileName(const QString& caption, const QString& start, const QString& filter) override
    {
        dialogCaptions << caption;
        startFolders << start;
        filtersOffered << filter;
        return openAnswers.isEmpty() ? QString() : openAnswers.dequeue();
    }
    QString saveFileName(const QString& caption, const QString& start, const QString& suggestedName,
                         const QString& filter, QString* selectedFilter) override
    {
        dialogCaptions << caption;
        suggestedNames << suggestedName;
        startFolders << start;
        filtersOffered << filter;
        if (selectedFilter && !saveFilterAnswers.isEmpty())
            *selectedFilter = saveFilterAnswers.dequeue();
        return saveAnswers.isEmpty() ? QString() : saveAnswers.dequeue();
    }
    QString folderName(const QString& caption, const QString& start) override
    {
        dialogCaptions << caption;
        startFolders << start;
        return folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue();
    }
    int chooseFromMenu(const QStringList& items) override
    {
        shown << items.join(QLatin1Char('|'));
        looks << PromptLook::message();
        return menuAnswers.isEmpty() ? -1 : menuAnswers.dequeue();
    }
    // The instrument chooser is counted and dismissed.
    int instrumentChoosers = 0;
    QString chooseInstrument(const drumUtilities::InstrumentMenuItem& menu) override
    {
        (void)menu;
        ++instrumentChoosers;
        return QString();
    }
};
