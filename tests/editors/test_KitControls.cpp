// A kit-common number field: what is typed is read as its leading number
// (truncated toward zero) and written at once; when the typing ends the
// field shows the number written, not the text typed.

#include "editors/KitControls.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

TEST(NumberControl, FieldShowsTheNumberWrittenOnceTypingEnds)
{
    struct Case {
        const char* typed;
        bool clamp;
        qint64 stored;
        const char* shown;
    };
    const Case cases[] = {
        {"-.5", true, 0, "0"},        {"127.5", true, 127, "127"}, {"12abc", true, 12, "12"},
        {"200", true, 127, "127"},    {"-3", true, 0, "0"},        {"200", false, 20, "20"},
        {"99.9", false, 99, "99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        qint64 kit = 64;
        QLineEdit field;
        NumberControl control(&field, nullptr, {0, 127, c.clamp, [&kit] { return kit; }, [&kit](qint64 v) { kit = v; }});
        control.fill();
        field.show();
        field.setFocus();
        field.selectAll();
        QTest::keyClicks(&field, QLatin1String(c.typed));
        QTest::keyClick(&field, Qt::Key_Return);
        EXPECT_EQ(kit, c.stored);
        EXPECT_EQ(field.text(), QLatin1String(c.shown));
    }
}
