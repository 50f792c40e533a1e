// The main window's geometry: the design at 800 x 540, the anchors and the
// rule that shares the width between the two groups, the minimum size.

#include "ShellFixture.h"
#include "formats/ModuleSettings.h"
#include "library/KitRows.h"
#include "support/TextFits.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

void resizeContent(Window1& w, int width, int height)
{
    const int extra = w.height() - w.contentSize().height();
    w.resize(width, height + extra);
    QApplication::processEvents();
}

} // namespace

TEST(WindowLayout, SettingsOfTheWindow)
{
    Shell s;
    // "[*]": the mark of a library changed since saved, off at the start.
    EXPECT_EQ(s.w.windowTitle(), QStringLiteral("Pelorian[*]"));
    EXPECT_FALSE(s.w.isWindowModified());
    EXPECT_EQ(s.w.contentSize(), QSize(800, 540));
    EXPECT_EQ(s.w.kitNumber->text(), QStringLiteral("01"));
    EXPECT_EQ(s.w.ModuleSelection->currentText(), QStringLiteral("TD-50"));
    EXPECT_EQ(s.w.OldLib->title(), QStringLiteral("Source Library"));
    EXPECT_EQ(s.w.NewLib->title(), QStringLiteral("New Library"));
    // Building the window applies no model.
    EXPECT_EQ(s.w.maxKitCount, 0);
    EXPECT_TRUE(s.w.padNames.isEmpty());
    EXPECT_EQ(s.w.previousModuleSelection, -1);
    EXPECT_TRUE(s.xmlModels.isEmpty());
}

TEST(WindowLayout, WidthIsSharedBetweenTheGroups)
{
    Shell s;
    s.w.show();
    s.select(QStringLiteral("TD-6"));
    // The least width holds the copy pop-up's longest choice whole; the
    // groups share every width from there, odd and even alike.
    resizeContent(s.w, 600, 300);
    const int least = s.w.contentSize().width();
    EXPECT_GE(least, Window1::kDesignWidth);
    struct Case { int W, H; };
    const Case cases[] = {{least, 540}, {least + 1, 540}, {least + 2, 540}, {least + 200, 700}, {least, 540}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.W);
        const int b = (c.W - 30) / 2;
        resizeContent(s.w, c.W, c.H);
        ASSERT_EQ(s.w.contentSize(), QSize(c.W, c.H));
        EXPECT_EQ(s.w.OldLib->geometry(), QRect(10, 47, b, c.H - 57));
        EXPECT_EQ(s.w.OldKitList->geometry(), QRect(20, 100, b - 20, c.H - 120));
        EXPECT_EQ(s.w.NewLib->geometry(), QRect(b + 20, 47, b, c.H - 57));
        EXPECT_EQ(s.w.NewKitList->geometry(), QRect(b + 30, 100, b - 20, c.H - 120));
        EXPECT_EQ(s.w.whatToCopy->geometry(), QRect(190, 72, b - 190, 22));
        EXPECT_EQ(s.w.bvlSelectAllNewKits->geometry(), QRect(c.W - 385, 71, 80, 22));
        EXPECT_EQ(s.w.bvlSelectNoneNewKits->x(), c.W - 300);
        EXPECT_EQ(s.w.DeleteButton->x(), c.W - 215);
        EXPECT_EQ(s.w.lblKitNumber->x(), c.W - 130);
        EXPECT_EQ(s.w.kitNumber->geometry(), QRect(c.W - 65, 71, 45, 22));
        EXPECT_EQ(s.w.Separator5->geometry(), QRect(0, 40, c.W, 4));
        // The source group's buttons and the toolbar stay in place.
        EXPECT_EQ(s.w.CopyButton->geometry(), QRect(105, 71, 80, 22));
        EXPECT_EQ(s.w.bvlSendMidi->geometry(), QRect(665, 5, 125, 32));
        EXPECT_EQ(s.w.ModuleSelection->geometry(), QRect(196, 10, 125, 22));
    }
}

TEST(WindowLayout, NeverSmallerThanTheDesign)
{
    Shell s;
    s.w.show();
    resizeContent(s.w, 600, 300);
    EXPECT_GE(s.w.contentSize().width(), 800);
    EXPECT_GE(s.w.contentSize().height(), 540);
    EXPECT_GE(s.w.OldKitList->width(), 365);
    EXPECT_GE(s.w.NewKitList->height(), 420);
}

TEST(WindowLayout, FirstKitFieldTakesTwoDigits)
{
    Shell s;
    s.w.show();
    // Typed over the selected text: an empty field would be put back to "1"
    // at once by the field's own correction.
    s.w.kitNumber->selectAll();
    QTest::keyClicks(s.w.kitNumber, QStringLiteral("1a23"));
    EXPECT_EQ(s.w.kitNumber->text(), QStringLiteral("12"));
}

// Each model's longest kit name and comment, in the widest letter and at
// its last kit numbers, show whole in both lists: the name clear of the
// triangle, no column under another, no horizontal scroll; the window grows
// for them no wider than the smaller screen it is used on, and never below
// its design.
TEST(WindowLayout, WidestKitTextsShowWholeInBothLists)
{
    for (const QString& model : ModuleSettingsTable::moduleMenu()) {
        SCOPED_TRACE(model.toStdString());
        Shell s;
        s.w.show();
        s.select(model);
        // A model without a blank kit (the TD-10s) takes a kit of its class;
        // the TD-25, which has none, a kit of the model it borrows from.
        const ModuleSettings& settings = ModuleSettingsTable::forModel(model);
        DrumKitPtr blank = s.w.blankKit ? s.w.blankKit : drumUtilities::newDrumKit(model);
        if (!blank)
            blank = drumUtilities::newDrumKit(settings.padLayoutModel);
        ASSERT_TRUE(blank);
        for (KitListView* list : {s.w.OldKitList, s.w.NewKitList}) {
            for (int k = 1; k >= 0; --k) {
                const DrumKitPtr kit = blank->clone();
                kit->changeName(QString(64, QLatin1Char('W')));
                // A comment is typed into a list 16 letters at most.
                kit->changeComment(QString(16, QLatin1Char('W')));
                KitRows::appendKitRow(list->rows(), kit, settings.maxKitCount - k);
            }
            // More rows than the list shows: its vertical scroll bar takes room too.
            for (int k = 0; k < 40; ++k)
                KitRows::appendKitRow(list->rows(), blank->clone(), k + 1);
        }
        QApplication::processEvents();
        const QString name = s.w.NewKitList->rows().cell(0, 0);
        EXPECT_EQ(name.size(), settings.kitNameLen);
        QStringList cut;
        textFits::checkKitList(s.w.OldKitList, cut);
        textFits::checkKitList(s.w.NewKitList, cut);
        textFits::checkCombo(s.w.ModuleSelection, cut);
        // Every choice of the copy pop-up, "Selected Items w/Custom Pad
        // Arrangement" the longest, shows whole when picked.
        textFits::checkCombo(s.w.whatToCopy, cut);
        EXPECT_TRUE(cut.isEmpty()) << name.toStdString() << "\n" << cut.join(QLatin1Char('\n')).toStdString();
        EXPECT_GE(s.w.contentSize().width(), Window1::kDesignWidth);
        EXPECT_LE(s.w.frameGeometry().width(), 1280);
        // At its least size the window fits a 1024 x 768 screen less a title
        // bar and a panel, with every text whole and every control inside.
        const QSize least = s.w.minimumSize();
        EXPECT_LE(least.width(), 1024);
        EXPECT_LE(least.height(), 720);
        s.w.resize(least);
        QApplication::processEvents();
        const QStringList wrong = textFits::textsCutOff(&s.w) + textFits::controlsOutside(&s.w);
        EXPECT_TRUE(wrong.isEmpty()) << least.width() << " x " << least.height() << "\n"
                                     << wrong.join(QLatin1Char('\n')).toStdString();
        const QString dir = qEnvironmentVariable("PELORIAN_SHOT_DIR");
        if (!dir.isEmpty())
            s.w.grab().save(QDir(dir).filePath(QStringLiteral("main-%1.png").arg(model)));
    }
}

// The number column shows every number a list can come to whole: the
// source list of a whole file of TD-3 kits numbered from First Kit # at its
// highest, and a six-digit number of the 16 MB file read as it is.
TEST(WindowLayout, SixDigitKitNumbersShowWhole)
{
    const struct {
        const char* model;
        qint64 number;
    } cases[] = {
        {"TD-3", 215092},
        {"TD-3", 99 + 216092 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.number));
        Shell s;
        s.w.show();
        s.select(QLatin1String(c.model));
        ASSERT_TRUE(s.w.blankKit);
        for (int k = 0; k < 40; ++k)
            KitRows::appendKitRow(s.w.OldKitList->rows(), s.w.blankKit->clone(), c.number - k);
        QApplication::processEvents();
        QStringList cut;
        textFits::checkKitList(s.w.OldKitList, cut);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    }
}
