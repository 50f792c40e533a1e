// The Save dialog knows the extension it will add to a name typed without
// one, so its own question about replacing a file sees the real name. A
// message box shows the title and icon it is given, and Escape answers only
// a "Cancel" button.

#include "widgets/WidgetPrompts.h"
#include "kits/FileTypes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// The suffix comes from the first pattern of the entry: "*.td0 *.TD0 *.syx *.SYX" gives "td0".
TEST(SaveDialog, SuffixOfAFilterEntry)
{
    const struct {
        QString filter;
        const char* suffix;
    } cases[] = {
        {FileTypes::Td0().filter(), "td0"},
        {FileTypes::syx().filter(), "syx"},
        {QStringLiteral("TD-20 Files (*.td0 *.TD0 *.syx *.SYX)"), "td0"},
        {QStringLiteral("All Files (*)"), ""},
        {QStringLiteral("No patterns"), ""},
        {QString(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WidgetPrompts::suffixOfFilter(c.filter), QLatin1String(c.suffix)) << qPrintable(c.filter);
}

TEST(SaveDialog, DefaultSuffixFollowsTheChosenFilter)
{
    // The dump type stands first, so it is the filter chosen when the dialog is made.
    const QString filter = FileTypes::syx().filter() + QStringLiteral(";;") + FileTypes::Td0().filter();
    QFileDialog dialog(nullptr, QString(), QString(), filter);
    // Only Qt's own dialog has child widgets to search, and the type pop-up is found among them
    // further down.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    WidgetPrompts::followChosenFilter(dialog);
    // Nothing has been picked yet, so followChosenFilter has to set the suffix for the current
    // filter at once as well as on later changes.
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("syx"));
    // The user picks the backup type in the dialog's type pop-up, then the
    // dump type again.
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    QTest::keyClick(types, Qt::Key_Down);
    EXPECT_EQ(dialog.selectedNameFilter(), FileTypes::Td0().filter());
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("td0"));
    QTest::keyClick(types, Qt::Key_Up);
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("syx"));
}

namespace {

// Runs `answer` on the message box once it is up.
void whenTheBoxIsUp(const std::function<void(QMessageBox&)>& answer)
{
    // Asking blocks in the box's own event loop, so this must be called before the question. The
    // zero timer then fires inside that loop. The answer is copied because the caller's function
    // object may be gone by then, but locals it refers to live on while the question blocks.
    QTimer::singleShot(0, [answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        answer(*box);
    });
}

} // namespace

TEST(MessageBox, ShowsTheTitleAndIconItIsGiven)
{
    const struct {
        PromptLook look;
        QMessageBox::Icon icon;
    } cases[] = {
        {PromptLook::caution(QStringLiteral("Save Changes?")), QMessageBox::Warning},
        {{QStringLiteral("Note"), PromptIcon::Note}, QMessageBox::Information},
        {{QString(), PromptIcon::Stop}, QMessageBox::Critical},
        {PromptLook::message(), QMessageBox::NoIcon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.look.title.toStdString());
        WidgetPrompts prompts;
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        whenTheBoxIsUp([&](QMessageBox& box) {
            title = box.windowTitle();
            icon = box.icon();
            // The question returns only once the box closes. Clicking the first button closes it
            // and gives answer 0, its index in the list passed in.
            box.buttons().value(0)->click();
        });
        EXPECT_EQ(prompts.askWithLook(QStringLiteral("Save split files before quitting?"),
                                      {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")}, c.look),
                  0);
        // A look without a title leaves the window's title open, so only a given one is compared.
        if (!c.look.title.isEmpty()) {
            EXPECT_EQ(title, c.look.title);
        }
        EXPECT_EQ(icon, c.icon);
    }
}

// Escape gives the index of the "Cancel" or "Keep Editing" button wherever it stands: 0 in {"Keep
// Editing", "Discard"} and 1 when the two are swapped. With neither button present, the box
// ignores the key.
TEST(MessageBox, EscapeAnswersCancelOrKeepEditingAndNothingElse)
{
    const struct {
        QStringList buttons;
        int answer;   // after Escape; -2: the box is still up
    } cases[] = {
        {{"Save", "Don't Save", "Cancel"}, 2},
        {{"Yes", "No", "Cancel"}, 2},
        {{"Save", "Don't Save"}, -2},
        {{"Keep Editing", "Discard"}, 0},
        {{"Discard", "Keep Editing"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buttons.join(QLatin1Char('/')).toStdString());
        WidgetPrompts prompts;
        bool stillUp = false;
        whenTheBoxIsUp([&](QMessageBox& box) {
            QTest::keyClick(&box, Qt::Key_Escape);
            // Read straight after the key and before any click of the test's own, so it shows what
            // Escape alone did.
            stillUp = box.isVisible();
            // A box that ignored Escape would otherwise keep the question waiting for good.
            if (stillUp)
                box.buttons().value(0)->click();
        });
        const int answer = prompts.askWithExplanationAndLook(QStringLiteral("Question"),
                                                             QStringLiteral("Explanation"), c.buttons,
                                                             PromptLook::caution());
        EXPECT_EQ(stillUp, c.answer == -2);
        // In the -2 case the answer comes from the click above and says nothing about Escape.
        if (c.answer != -2) {
            EXPECT_EQ(answer, c.answer);
        }
    }
}
