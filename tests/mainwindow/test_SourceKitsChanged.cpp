// A kit of the source list changed by one of the list's own commands (Swap
// Head/Rim, Change Ride Bell) is in no file, as one changed in an editor is:
// every road that empties or replaces the source list asks first, naming
// it; Cancel leaves the list as it was (its kits byte for byte, its rows and
// their selection), and the other answer goes on. Commands that change no
// source kit ask nothing.

#include "SourceListRoads.h"

#include "kits/Functions.h"
#include "kits/gen1DrumKit.h"
#include "widgets/CopyListboxes.h"
#include "widgets/Menu.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A TD-8 dump of kits with these names. Pad 10 of the kit `rideKit` (0-based)
// is a ride whose bell can be changed: its rim holds a ride sound with a
// partner.
QByteArray td8Dump(const QList<QByteArray>& names, int rideKit = -1)
{
    SysexBuilder::ModelKit td8;
    for (const SysexBuilder::ModelKit& k : SysexBuilder::modelKits())
        if (QLatin1String(k.module) == QLatin1String("TD-8"))
            td8 = k;
    QByteArray dump;
    for (int kit = 0; kit < names.size(); ++kit) {
        QList<QByteArray> packets = td8.packets;
        packets[0] = names[kit].leftJustified(8, ' ') + packets[0].mid(8);
        if (kit == rideKit) {
            packets[10] = Functions::replaceString(packets[10], gen1DrumKit::packNibbles(640 - 1), 1);
            packets[10] = Functions::replaceString(packets[10], gen1DrumKit::packNibbles(636 - 1), 20);
        }
        for (int p = 0; p < packets.size(); ++p)
            dump += SysexBuilder::message(td8.modelId, td8.a1, kit, p, packets[p]);
    }
    return dump;
}

std::unique_ptr<SourceListShell> td20Kits()
{
    return std::make_unique<SourceListShell>(QStringLiteral("TD-20"), QStringLiteral("kits.syx"),
                                             td20Dump({"Studio", "Arena", "Brushes"}), td20Dump({"Other"}));
}

// A source list opened from a backup: its setup row, then its kits.
std::unique_ptr<SourceListShell> td20Backup()
{
    return std::make_unique<SourceListShell>(QStringLiteral("TD-20"), QStringLiteral("stage.td0"),
                                             BackupBuilders::td20(), td20Dump({"Other"}));
}

std::unique_ptr<SourceListShell> td8Kits()
{
    return std::make_unique<SourceListShell>(QStringLiteral("TD-8"), QStringLiteral("kits.syx"),
                                             td8Dump({"Rock", "Jazz", "Funk"}, 1), td8Dump({"Other"}));
}

// A command of the source list that changes a pad of a kit in place, as the
// user gives it: the kit's pads shown, the pad's row selected, the item
// chosen from the Edit menu or from the list's contextual menu.
struct Command {
    const char* what;
    std::function<std::unique_ptr<SourceListShell>()> open;
    int kitRow;
    int pad;
    const char* item;
    bool contextual;
    QString named;   // how the question names the kit
};

const Command kCommands[] = {
    {"Swap Head/Rim from the Edit menu", td20Kits, 1, 3, "EditSwapHeadandRim", false,
     QStringLiteral("kit# 2 \"Arena\"")},
    {"Swap Head/Rim of a backup's kit from the contextual menu", td20Backup, 2, 3, "EditSwapHeadandRim", true,
     QString()},
    {"Change Ride Bell from the Edit menu", td8Kits, 1, 10, "EditChangeRideBell", false,
     QStringLiteral("kit# 2 \"Jazz\"")},
};

void run(SourceListShell& s, const Command& c)
{
    KitRowModel& rows = s.source();
    const DrumKitPtr kit = rows.kitAt(c.kitRow);
    ASSERT_TRUE(kit);
    const QByteArray padBefore = kit->getInstrument(c.pad);
    rows.setExpanded(c.kitRow, true);
    rows.selectNone();
    rows.setSelected(c.kitRow + c.pad, true);
    auto* list = static_cast<CopyListboxBase*>(s.w.OldKitList);
    list->setFocus();
    const QString item = QLatin1String(c.item);
    if (c.contextual) {
        const std::unique_ptr<QMenu> menu(list->buildContextMenu(nullptr));
        ASSERT_TRUE(menu);
        QAction* entry = menu->findChild<QAction*>(item);
        ASSERT_TRUE(entry) << c.item << " is not offered";
        entry->trigger();
    } else {
        s.w.updateMenuEnabling();
        ASSERT_TRUE(s.w.menu->item(item)->isEnabled()) << c.item;
        s.w.chooseMenuItem(item);
    }
    // A changed copy took the kit's place; the kit itself stays as it was.
    ASSERT_NE(rows.kitAt(c.kitRow)->getInstrument(c.pad), padBefore) << "the command changed the pad";
    ASSERT_EQ(kit->getInstrument(c.pad), padBefore);
}

// The kit as the question names it: the backup's kit names come from the
// builder's byte pattern.
QString named(SourceListShell& s, const Command& c)
{
    if (!c.named.isNull())
        return c.named;
    return QStringLiteral("kit# ") + s.source().cell(c.kitRow, 2).trimmed() + QStringLiteral(" \"")
        + s.source().cell(c.kitRow, 0).trimmed() + QLatin1Char('"');
}

} // namespace

// After each command, each road asks first, naming the changed kit. Cancel,
// and a box dismissed without an answer, leave the source list as it was:
// the changed kit byte for byte, the pad rows shown, the pad row selected,
// the caption and the module's choice; a reception's data stay in its
// dialog for another Save.
TEST(SourceKitsChanged, EveryRoadAsksByNameAndCancelKeepsTheList)
{
    for (const Command& c : kCommands) {
        for (const SourceRoad& road : sourceRoads()) {
            for (const int answer : {0, -1}) {
                SCOPED_TRACE(std::string(c.what) + ", " + road.name + (answer == 0 ? ", Cancel" : ", dismissed"));
                const std::unique_ptr<SourceListShell> shell = c.open();
                SourceListShell& s = *shell;
                ASSERT_NO_FATAL_FAILURE(run(s, c));
                ASSERT_EQ(s.picture().selected, QList<int>{c.kitRow + c.pad});
                expectRoadCancelled(s, road, answer, named(s, c));
            }
        }
    }
}

// The confirming answer drops the changed kit and the road goes on as it
// does with nothing changed; a read that then refuses its file still keeps
// the list.
TEST(SourceKitsChanged, TheConfirmingAnswerGoesOn)
{
    for (const Command& c : kCommands) {
        for (const SourceRoad& road : sourceRoads()) {
            SCOPED_TRACE(std::string(c.what) + ", " + road.name);
            const std::unique_ptr<SourceListShell> shell = c.open();
            SourceListShell& s = *shell;
            ASSERT_NO_FATAL_FAILURE(run(s, c));
            const QString question = QStringLiteral("In the source list, ") + named(s, c);
            const SourcePicture before = s.picture();
            s.prompts.shown.clear();
            s.prompts.answers.enqueue(1);
            road.take(s);
            EXPECT_TRUE(s.prompts.shown.value(0).startsWith(question)) << qPrintable(s.prompts.shown.value(0));
            EXPECT_EQ(s.prompts.askedButtons.value(0).value(1), road.confirm);
            if (road.confirm == QLatin1String("Send Anyway") && s.w.sourceType != QLatin1String("TD-20")) {
                // A TD-20 backup cannot go into another module's list: the
                // read refuses it, and the changed kit stays.
                EXPECT_EQ(s.prompts.shown.value(1),
                          QStringLiteral("Sorry, kits from a TD-20 module cannot be loaded into a ") + s.w.sourceType
                              + QStringLiteral(" module."));
                EXPECT_EQ(s.picture(), before);
                continue;
            }
            EXPECT_TRUE(road.wentOn(s)) << qPrintable(s.prompts.shown.join(QLatin1Char('|')));
        }
    }
}

// What changes no kit of the source list leaves nothing to ask about: its
// rows shown, selected and copied, its kit copied into the New Library and
// changed there, or changed in the source list and then saved, as it is, in
// the New Library (the question's own advice).
TEST(SourceKitsChanged, NothingIsAskedWhenNoSourceKitIsOutsideAFile)
{
    struct Case {
        const char* what;
        std::function<void(SourceListShell&)> steps;
    };
    const Command& swap = kCommands[0];
    const auto copyToNewLibrary = [](SourceListShell& s, int kitRow) {
        s.source().selectNone();
        s.source().setSelected(kitRow, true);
        s.w.CopyButton_Action();
        ASSERT_EQ(s.w.NewKitList->rows().rowCount(), 1);
    };
    const Case cases[] = {
        {"pads shown, a pad selected and copied",
         [](SourceListShell& s) {
             s.source().setExpanded(1, true);
             s.source().selectNone();
             s.source().setSelected(4, true);
             s.w.OldKitList->setFocus();
             ASSERT_TRUE(s.w.chooseMenuItem(QStringLiteral("EditCopy")));
             ASSERT_FALSE(s.w.instrClip.isEmpty());
         }},
        {"the kit copied and swapped in the New Library",
         [&](SourceListShell& s) {
             copyToNewLibrary(s, 1);
             KitRowModel& fresh = s.w.NewKitList->rows();
             fresh.setExpanded(0, true);
             fresh.selectNone();
             fresh.setSelected(3, true);
             s.w.NewKitList->setFocus();
             const QByteArray pad = fresh.kitAt(0)->getInstrument(3);
             s.w.chooseMenuItem(QStringLiteral("EditSwapHeadandRim"));
             ASSERT_NE(fresh.kitAt(0)->getInstrument(3), pad);
         }},
        {"swapped, then saved in the New Library",
         [&](SourceListShell& s) {
             ASSERT_NO_FATAL_FAILURE(run(s, swap));
             copyToNewLibrary(s, swap.kitRow);
             s.prompts.saveAnswers.enqueue(QDir(s.files.path()).filePath(QStringLiteral("kept.syx")));
             ASSERT_TRUE(s.w.SaveToFile());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<SourceListShell> shell = swap.open();
        SourceListShell& s = *shell;
        ASSERT_NO_FATAL_FAILURE(c.steps(s));
        s.prompts.shown.clear();
        s.prompts.answers.enqueue(0);   // Cancel, should a question come
        s.prompts.openAnswers.enqueue(s.write(QStringLiteral("other.syx"), s.otherDump));
        s.w.chooseMenuItem(QStringLiteral("FileOpen"));
        EXPECT_TRUE(s.prompts.shown.isEmpty()) << qPrintable(s.prompts.shown.join(QLatin1Char('|')));
        EXPECT_EQ(s.w.OldLib->title(), QStringLiteral("1 Kit: other.syx"));
    }
}
