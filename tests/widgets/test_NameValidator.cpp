// The one validator of name fields: typed letters keep their letter without
// the accent, and a character with no plain form is refused with a hint.

#include "kits/KitText.h"
#include "widgets/NameValidator.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// Types `text` as key clicks, one per character (QTest::keyClicks takes
// ASCII only; other characters come as the keyboard sends them, with their
// text and no key code).
void typeKeys(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// A name field of `maxLength` characters with its validator, recording
// what the validator refuses.
struct NameField {
    QLineEdit field;
    NameValidator* validator;
    QSignalSpy refusals;

    explicit NameField(int maxLength)
        : validator(new NameValidator(&field))
        , refusals(validator, &NameValidator::refused)
    {
        field.setMaxLength(maxLength);
        field.setValidator(validator);
    }
};

// A shown window with a name field and another field to move the focus to.
struct FieldInAWindow {
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    QLineEdit* other = new QLineEdit(&window);

    FieldInAWindow()
    {
        other->move(0, 40);
        field->setValidator(new NameValidator(field));
        window.show();
    }
};

} // namespace

TEST(NameText, LettersLoseTheirAccentsAndOtherCharactersAreRefused)
{
    const struct {
        const char* typed;   // UTF-8
        const char* kept;
        const char* refused;
    } cases[] = {
        {"Café München", "Cafe Munchen", ""},
        // Accents written apart from their letters, as some systems paste them.
        {"Cafe\u0301 Mu\u0308nchen", "Cafe Munchen", ""},
        {"ÀÉÎÕÜ çñ åø", "AEIOU cn ao", ""},
        {"Straße Œuvre ﬁx", "Strasse OEuvre fix", ""},
        {"Rock\u00a0Hall", "Rock Hall", ""},   // a non-breaking space
        {"Kit €5 日本", "Kit 5 ", "€日本"},
        // Pasted lines and columns stay apart as words.
        {"Tab\there 🥁", "Tab here ", "🥁"},
        {"Rock\r\nKit\nOne\u2028Two", "Rock Kit One Two", ""},
        {"Nul\x01\x7f", "Nul", "\x01\x7f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QString refused;
        EXPECT_EQ(KitText::toNameText(QString::fromUtf8(c.typed), &refused), QString::fromUtf8(c.kept));
        EXPECT_EQ(refused, QString::fromUtf8(c.refused));
    }
}

TEST(NameValidator, TypedNameKeepsItsLettersAndAHintNamesWhatIsRefused)
{
    NameField named(16);
    QLineEdit& field = named.field;
    QSignalSpy& refusals = named.refusals;
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));

    typeKeys(&field, QString::fromUtf8("Café München"));
    EXPECT_EQ(field.text(), QStringLiteral("Cafe Munchen"));
    EXPECT_EQ(refusals.count(), 0);

    typeKeys(&field, QString::fromUtf8(" €日"));
    EXPECT_EQ(field.text(), QStringLiteral("Cafe Munchen "));
    ASSERT_EQ(refusals.count(), 2);
    EXPECT_EQ(refusals[0][0].toString(), QString::fromUtf8("€"));
    EXPECT_EQ(QToolTip::text(), NameValidator::hintFor(QString::fromUtf8("日")));

    // Typed in the middle, the cursor stays after the letter; the field's
    // length holds when a letter spells as two, at the cost of the typing.
    field.setCursorPosition(4);
    typeKeys(&field, QString::fromUtf8("ßß"));
    EXPECT_EQ(field.text(), QStringLiteral("Cafesss Munchen "));
    EXPECT_EQ(field.cursorPosition(), 7);
}

TEST(NameValidator, TheHintStaysLongEnoughToBeReadAndGoesWithTheField)
{
    FieldInAWindow w;
    QLineEdit* field = w.field;
    QLineEdit* other = w.other;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    field->setFocus();
    typeKeys(field, QString::fromUtf8("Kit €"));
    const QString hint = NameValidator::hintFor(QString::fromUtf8("€"));
    // Typing on, as the user reads it, leaves it up.
    QTest::qWait(400);
    typeKeys(field, QStringLiteral("5"));
    QTest::qWait(400);
    EXPECT_EQ(field->text(), QStringLiteral("Kit 5"));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), hint);
    // Leaving the field takes it away.
    other->setFocus();
    QTest::qWait(500);
    EXPECT_FALSE(QToolTip::isVisible());
}

// A kit shown whose stored name holds a character with no plain form is no
// refusal of anything typed: the field shows no hint for it.
TEST(NameValidator, ANameShownFromAKitGetsNoHint)
{
    FieldInAWindow w;
    QLineEdit* field = w.field;
    QLineEdit* other = w.other;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    other->setFocus();
    QToolTip::hideText();
    QTest::qWait(300);
    field->setText(QString::fromLatin1("Kit \xA4"));
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST(NameValidator, PastedLinesAndCellsKeepTheirWordsApart)
{
    NameField named(12);
    QLineEdit& field = named.field;
    QGuiApplication::clipboard()->setText(QStringLiteral("Rock\tKit\r\nNumber Two"));
    field.setFocus();
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    // The field cuts the paste to its room before the line break counts as one.
    EXPECT_EQ(field.text(), QStringLiteral("Rock Kit Nu"));
    EXPECT_EQ(named.refusals.count(), 0);
}

TEST(NameValidator, ALetterSpeltAsTwoNeverPushesTheRestOfTheNameOut)
{
    // One place left: what is typed gives way, not the letters after it.
    const struct {
        const char* text;
        int cursor;
        const char* typed;   // UTF-8
        const char* result;
        int cursorAfter;
    } cases[] = {
        {"Drum Kt", 4, "ß", "Drums Kt", 5},
        {"Drum Kt", 0, "Æ", "ADrum Kt", 1},
        {"Drum Kt", 7, "ß", "Drum Kts", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        NameField named(8);
        QLineEdit& field = named.field;
        field.setText(QString::fromLatin1(c.text));
        field.setCursorPosition(c.cursor);
        typeKeys(&field, QString::fromUtf8(c.typed));
        EXPECT_EQ(field.text(), QString::fromLatin1(c.result));
        EXPECT_EQ(field.cursorPosition(), c.cursorAfter);
    }
}
