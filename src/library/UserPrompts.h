#pragma once
// Every question the program asks the user goes through this interface: the
// application answers with Qt dialogs, tests with scripted answers (and keep a
// record of every text shown). Nothing here blocks in a test.

#include <QString>
#include <QStringList>

namespace drumUtilities {
struct InstrumentMenuItem;
}

class UserPrompts {
public:
    virtual ~UserPrompts() = default;

    // A message box with an OK button.
    virtual void showMessage(const QString& text) = 0;

    // A message with buttons (the first is the default); returns the index of
    // the button chosen, or -1 when the box was dismissed.
    virtual int ask(const QString& text, const QStringList& buttons) = 0;

    // The same with a secondary explanation under the message (a caution
    // dialog's informative text). By default both go into one text, the
    // explanation after an empty line.
    virtual int askWithExplanation(const QString& text, const QString& explanation,
                                   const QStringList& buttons)
    {
        return ask(text + QLatin1String("\n\n") + explanation, buttons);
    }

    // File dialogs; an empty result means the dialog was cancelled. `filter`
    // is a Qt filter string (";;" between entries); `selectedFilter`, when
    // given, receives the entry the user left chosen.
    virtual QString openFileName(const QString& caption, const QString& startFolder,
                                 const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& startFolder,
                                 const QString& suggestedName, const QString& filter,
                                 QString* selectedFilter = nullptr) = 0;
    virtual QString folderName(const QString& caption, const QString& startFolder) = 0;

    // A pop-up menu of `items` at the pointer; the index chosen, or -1.
    virtual int chooseFromMenu(const QStringList& items) { (void)items; return -1; }

    // The hierarchical instrument chooser at the pointer: the tag (the
    // instrument ID as text) of the item chosen, or an empty text when the
    // menu was dismissed.
    virtual QString chooseInstrument(const drumUtilities::InstrumentMenuItem& menu)
    {
        (void)menu;
        return QString();
    }
};
