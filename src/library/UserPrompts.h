#pragma once
// Every question the program asks the user goes through this interface: the
// application answers with Qt dialogs, tests with scripted answers (and keep a
// record of every text shown). Nothing here blocks in a test.

#include <QPoint>
#include <QString>
#include <QStringList>
#include <memory>

class QObject;

namespace drumUtilities {
struct InstrumentMenuItem;
}

// The icon of a message box.
enum class PromptIcon { None, Note, Question, Caution, Stop };

// How a message box looks beyond its texts: its window title (empty for
// none) and its icon. A question the user must weigh (saving before a close,
// a checksum error, a conversion) carries the caution icon.
struct PromptLook {
    QString title;
    PromptIcon icon = PromptIcon::None;

    bool operator==(const PromptLook&) const = default;

    // What the plain calls below show.
    static PromptLook message() { return {}; }
    static PromptLook question() { return {QString(), PromptIcon::Question}; }
    static PromptLook caution(const QString& title = QString()) { return {title, PromptIcon::Caution}; }
};

class UserPrompts {
public:
    virtual ~UserPrompts() = default;

    // Prompts that ask over `window` (a window of the program other than
    // the one these prompts ask over, such as a kit editor): its questions
    // then belong to it. Null when these same prompts serve any window (no
    // boxes are shown, as in tests).
    virtual std::unique_ptr<UserPrompts> forWindow(QObject* window)
    {
        (void)window;
        return nullptr;
    }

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

    // The same three with a look of their own. By default the look is not
    // shown (the plain calls above look as PromptLook::message(), question()
    // and caution() say). Escape answers a button named "Cancel" or "Keep
    // Editing" and nothing else.
    virtual void showMessageWithLook(const QString& text, const PromptLook& look)
    {
        (void)look;
        showMessage(text);
    }
    virtual int askWithLook(const QString& text, const QStringList& buttons, const PromptLook& look)
    {
        (void)look;
        return ask(text, buttons);
    }
    virtual int askWithExplanationAndLook(const QString& text, const QString& explanation,
                                          const QStringList& buttons, const PromptLook& look)
    {
        (void)look;
        return askWithExplanation(text, explanation, buttons);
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

    // The same two menus opened from the keyboard: at `where` (global
    // coordinates: the cell they choose for) instead of the pointer, with the
    // item at `current` (-1: none) active, so the arrows go on from what the
    // cell holds. The instrument chooser opens its submenus down to the
    // instrument whose tag is `currentTag`, or the one whose ID is nearest
    // when no entry has it (none: nothing active). By default as the
    // pointer's menus.
    virtual int chooseFromMenuAt(const QStringList& items, const QPoint& where, int current)
    {
        (void)where;
        (void)current;
        return chooseFromMenu(items);
    }
    virtual QString chooseInstrumentAt(const drumUtilities::InstrumentMenuItem& menu, const QPoint& where,
                                       const QString& currentTag)
    {
        (void)where;
        (void)currentTag;
        return chooseInstrument(menu);
    }
};
