// A kit-common number field: what is typed is read as its leading number
// (truncated toward zero) and written at once; when the typing ends the
// field shows the number written, not the text typed. A pop-up showing a
// value its list lacks.

#include "editors/KitControls.h"
#include "widgets/PopupComboBox.h"

#include <QImage>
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

// A pop-up holding a value its list lacks shows the value marked " (?)",
// drawn exactly as a chosen entry of that text would be: pop-ups draw their
// empty text greyed, and the control looked disabled. Enabled and disabled
// pop-ups alike.
TEST(ChoiceControl, AnUnlistedValueIsDrawnAsReadableAsAChosenOne)
{
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        PopupComboBox marked;
        marked.addItems({QStringLiteral("Room"), QStringLiteral("Hall")});
        marked.resize(160, 22);
        marked.setEnabled(enabled);
        showChoice(&marked, 20);
        ASSERT_EQ(marked.currentIndex(), -1);
        EXPECT_EQ(marked.placeholderText(), QStringLiteral("20 (?)"));
        EXPECT_FALSE(marked.toolTip().isEmpty()) << "the tooltip says what the mark means";

        PopupComboBox chosen;
        chosen.addItems({QStringLiteral("20 (?)")});
        chosen.resize(marked.size());
        chosen.setEnabled(enabled);
        chosen.setCurrentIndex(0);
        EXPECT_EQ(marked.grab().toImage(), chosen.grab().toImage());
    }
}
