// A backup's setup in the New Library is a value of its own: a setup item
// or a whole setup pasted onto it is one step that Undo takes back byte for
// byte, that marks the window changed and that the close question asks
// about; the source's setup is never changed by it. And the first kit
// number typed after Delete All is taken back to what Delete All left.

#include "UndoFixture.h"

#include "backup/TD0SetupInfo.h"
#include "library/KitListOps.h"
#include "support/BackupBuilders.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace undotest;

namespace {

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whether closing now would ask to save the New Library (the question is
// answered Cancel, so nothing closes).
template <class Shell>
bool closeAsks(Shell& s)
{
    const qsizetype asked = s.prompts.shown.size();
    s.prompts.answers.enqueue(2);
    const bool goesOn = s.w.askToSaveNewLibrary(QStringLiteral("closing"));
    const bool asks = s.prompts.shown.size() > asked;
    if (!asks)
        s.prompts.answers.clear();
    EXPECT_EQ(goesOn, !asks);
    return asks;
}

struct BackupModel {
    const char* model;
    const char* file;   // extension of its backups
    QByteArray (*build)(const BackupBuilders::Options&);
};

// Every model whose backups carry setup information.
const BackupModel backupModels[] = {
    {"TD-20", "td0", &BackupBuilders::td20},    {"TD-20EXP", "td0", &BackupBuilders::td20exp},
    {"TD-30", "td0", &BackupBuilders::td30},    {"TD-15", "td0", &BackupBuilders::td15},
    {"TD-11", "td0", &BackupBuilders::td11},    {"TD-50", "td0", &BackupBuilders::td50},
    {"TD-17", "td0", &BackupBuilders::td17},    {"TD-9", "td9", &BackupBuilders::td9},
};

// Backup "BRAVO" differs from "ALPHA" in every chunk, item 1 included.
QByteArray backup(const BackupModel& m, const QByteArray& name, int seed)
{
    BackupBuilders::Options o;
    o.internalName = name;
    o.patternSeed = seed;
    return m.build(o);
}

struct SetupShell : ReadingShell<Window1, AgreeingPrompts> {
    explicit SetupShell(const QString& model)
        : ReadingShell<Window1, AgreeingPrompts>(model)
    {
        w.show();
        select(model);
    }
    KitRowModel& fresh() { return w.NewKitList->rows(); }
    KitRowModel& source() { return w.OldKitList->rows(); }
    std::shared_ptr<const TD0SetupInfo> newSetup() { return KitListOps::setupAt(fresh(), 0); }
    std::shared_ptr<const TD0SetupInfo> sourceSetup() { return KitListOps::setupAt(source(), 0); }
    bool run(KitListView* list, const char* item) { return dispatchMenuItem(QLatin1String(item), {list, &w, &app}); }
    void selectOnly(KitRowModel& rows, std::initializer_list<int> which)
    {
        rows.selectNone();
        for (int r : which)
            rows.setSelected(r, true);
    }
    QString path(const QString& name) { return QDir(files.path()).filePath(name); }
    bool save(const QString& name)
    {
        prompts.saveAnswers.enqueue(path(name));
        return w.SaveToFile();
    }
    std::string undoCaption() { return caption(w, "EditUndo").toStdString(); }
};

} // namespace

TEST(SetupSteps, ASetupItemPastedIsOneStepUndoneByteForByte)
{
    for (const BackupModel& m : backupModels) {
        SCOPED_TRACE(m.model);
        SetupShell s(QString::fromLatin1(m.model));
        const QString ext = QString::fromLatin1(m.file);
        s.w.loadFile(s.write(QStringLiteral("alpha.") + ext, backup(m, "ALPHA", 1)));
        ASSERT_TRUE(s.sourceSetup()) << qPrintable(s.prompts.shown.join(QLatin1Char('\n')));
        const QByteArray alphaItem = s.sourceSetup()->getItem(1);
        s.selectOnly(s.source(), {0, 1, 2});
        s.w.CopyButton->click();
        ASSERT_TRUE(s.newSetup());
        ASSERT_EQ(s.newSetup()->getItem(1), alphaItem);
        ASSERT_TRUE(s.save(QStringLiteral("newlib.") + ext)) << qPrintable(s.prompts.shown.join(QLatin1Char('\n')));
        const QByteArray saved = contentOf(s.path(QStringLiteral("newlib.") + ext));
        ASSERT_FALSE(saved.isEmpty());
        ASSERT_FALSE(closeAsks(s));

        s.w.loadFile(s.write(QStringLiteral("bravo.") + ext, backup(m, "BRAVO", 50)));
        ASSERT_TRUE(s.sourceSetup());
        const QByteArray bravoItem = s.sourceSetup()->getItem(1);
        ASSERT_NE(bravoItem, alphaItem);
        s.source().setExpanded(0, true);
        s.selectOnly(s.source(), {1});
        ASSERT_TRUE(s.run(s.w.OldKitList, "EditCopy"));
        s.fresh().setExpanded(0, true);
        s.selectOnly(s.fresh(), {1});
        ASSERT_EQ(s.undoCaption(), "Undo Add");
        const std::shared_ptr<const TD0SetupInfo> before = s.newSetup();
        ASSERT_TRUE(s.run(s.w.NewKitList, "EditPaste"));

        // One step, named; the window is changed and closing asks.
        EXPECT_EQ(s.newSetup()->getItem(1), bravoItem);
        EXPECT_EQ(before->getItem(1), alphaItem) << "the setup the row held changed in place";
        EXPECT_EQ(s.sourceSetup()->getItem(1), bravoItem);
        EXPECT_EQ(s.undoCaption(), "Undo Paste");
        EXPECT_TRUE(s.w.isWindowModified());
        EXPECT_TRUE(closeAsks(s));

        // Undo gives back the saved library exactly; Redo the paste.
        ASSERT_TRUE(s.w.undoStep());
        EXPECT_EQ(s.newSetup()->getItem(1), alphaItem);
        EXPECT_EQ(s.undoCaption(), "Undo Add");
        EXPECT_FALSE(s.w.isWindowModified());
        EXPECT_FALSE(closeAsks(s));
        ASSERT_TRUE(s.save(QStringLiteral("undone.") + ext));
        const QByteArray undone = contentOf(s.path(QStringLiteral("undone.") + ext));
        ASSERT_TRUE(s.save(QStringLiteral("newlib.") + ext));
        EXPECT_TRUE(contentOf(s.path(QStringLiteral("newlib.") + ext)) == saved);
        ASSERT_TRUE(s.w.redoStep());
        EXPECT_EQ(s.newSetup()->getItem(1), bravoItem);
        EXPECT_TRUE(closeAsks(s));

        // Save writes what the list shows: the pasted item first, the rest
        // as the file saved before the paste (under the same name, in
        // another folder) but for the internal name the file's name gives
        // and a digest or sum at the end.
        ASSERT_TRUE(QDir(s.files.path()).mkdir(QStringLiteral("again")));
        ASSERT_TRUE(s.save(QStringLiteral("again/undone.") + ext));
        const QByteArray pasted = contentOf(s.path(QStringLiteral("again/undone.") + ext));
        ASSERT_EQ(pasted.size(), undone.size());
        const QByteArray expected = bravoItem + undone.mid(bravoItem.size());
        const qsizetype tail = s.newSetup()->hashNeeded ? 16 : QLatin1String(m.file) == QLatin1String("td9") ? 4 : 0;
        qsizetype named = 0;
        for (qsizetype i = 0; i < pasted.size() - tail; ++i) {
            if (pasted[i] == expected[i])
                continue;
            ASSERT_EQ(pasted[i], undone[i]) << "at " << i;
            ++named;
        }
        EXPECT_LE(named, 2 * s.newSetup()->nameLen);
        EXPECT_FALSE(closeAsks(s));
    }
}

TEST(SetupSteps, AWholeSetupPastedIsOneStepAndLeavesTheSourceAlone)
{
    const BackupModel& m = backupModels[0];
    SetupShell s(QString::fromLatin1(m.model));
    s.w.loadFile(s.write(QStringLiteral("alpha.td0"), backup(m, "ALPHA", 1)));
    s.selectOnly(s.source(), {0, 1});
    s.w.CopyButton->click();
    const QByteArray alpha = s.newSetup()->items.join();
    s.w.loadFile(s.write(QStringLiteral("bravo.td0"), backup(m, "BRAVO", 50)));
    const QByteArray bravo = s.sourceSetup()->items.join();
    ASSERT_NE(alpha, bravo);

    s.selectOnly(s.source(), {0});
    ASSERT_TRUE(s.run(s.w.OldKitList, "EditCopy"));
    s.selectOnly(s.fresh(), {0});
    ASSERT_TRUE(s.run(s.w.NewKitList, "EditPaste"));
    EXPECT_EQ(s.undoCaption(), "Undo Paste");
    EXPECT_EQ(s.newSetup()->items.join(), bravo);
    EXPECT_NE(s.newSetup(), s.sourceSetup());

    // The same item pasted onto the pasted setup changes nothing and makes
    // no step; it reaches neither the source's setup nor the step before.
    const quint64 steps = s.w.history().stepsMade();
    const QByteArray sourceItem2 = s.sourceSetup()->getItem(2);
    s.source().setExpanded(0, true);
    s.selectOnly(s.source(), {1});
    ASSERT_TRUE(s.run(s.w.OldKitList, "EditCopy"));
    s.fresh().setExpanded(0, true);
    s.selectOnly(s.fresh(), {1});
    ASSERT_TRUE(s.run(s.w.NewKitList, "EditPaste"));
    EXPECT_EQ(s.sourceSetup()->items.join(), bravo);
    EXPECT_EQ(s.sourceSetup()->getItem(2), sourceItem2);
    EXPECT_EQ(s.w.history().stepsMade(), steps);
    EXPECT_EQ(s.undoCaption(), "Undo Paste");
    ASSERT_TRUE(s.w.undoStep());
    ASSERT_TRUE(s.newSetup());
    EXPECT_EQ(s.newSetup()->items.join(), alpha);
    EXPECT_EQ(s.undoCaption(), "Undo Add");
    ASSERT_TRUE(s.w.redoStep());
    EXPECT_EQ(s.newSetup()->items.join(), bravo);
}

TEST(SetupSteps, UndoOfAFirstKitNumberTypedAfterDeleteAllGivesBackWhatDeleteAllLeft)
{
    UndoWindow s;
    const auto type = [&](const QString& number) {
        s.w.kitNumber->setFocus();
        s.w.kitNumber->setText(number);
        s.w.kitNumber->setModified(true);
        emit s.w.kitNumber->editingFinished();
    };
    type(QStringLiteral("18"));
    ASSERT_EQ(caption(s.w, "EditUndo"), QStringLiteral("Undo Renumber"));
    ASSERT_TRUE(s.run(s.w.NewKitList, "EditDeleteAll"));
    ASSERT_EQ(s.w.kitNumber->text(), QStringLiteral("1"));
    ASSERT_EQ(s.fresh().rowCount(), 0);
    const Picture cleared = picture(s.w);
    type(QStringLiteral("38"));
    ASSERT_EQ(caption(s.w, "EditUndo"), QStringLiteral("Undo Renumber"));

    ASSERT_TRUE(s.w.undoStep());
    EXPECT_EQ(s.w.kitNumber->text(), QStringLiteral("1"));
    EXPECT_EQ(s.w.NewLib->title(), QStringLiteral("New Library (0 kits, 50 slots remaining)"));
    EXPECT_EQ(picture(s.w), cleared);
    // The next kit added is numbered from it.
    s.selectOnly(s.source(), {0});
    s.w.CopyButton->click();
    ASSERT_EQ(s.fresh().rowCount(), 1);
    EXPECT_EQ(s.fresh().cell(0, 2), QStringLiteral("1"));
    // And Undo, Redo go on through the same states.
    ASSERT_TRUE(s.w.undoStep());
    EXPECT_EQ(unselected(picture(s.w)), unselected(cleared));
    ASSERT_TRUE(s.w.undoStep());
    EXPECT_EQ(s.w.kitNumber->text(), QStringLiteral("18"));
}
