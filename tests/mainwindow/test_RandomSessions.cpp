// Seeded random sessions on the real main window: every command that changes
// a list, run at random on TD-20, TD-6 and TD-3 kit lists and on a TD-20
// backup with its setup. After each command the state is taken as bytes
// (both lists as Save writes them, their rows, the setups, the first kit
// number, the captions and the changed mark). A command that made no step
// must have changed nothing a save writes; Undo must give back every
// earlier state and Redo every later one, byte for byte, also after a new
// command run in the middle of the history.
//
// A few short sessions run with the other tests; PELORIAN_RANDOM_SESSIONS=N
// runs N (seeds from PELORIAN_RANDOM_FIRST_SEED, 1000 unless set),
// PELORIAN_RANDOM_SEED=S only the session of seed S. A failure
// prints its seed and the commands that led to it.

#include "UndoFixture.h"

#include "backup/TD0SetupInfo.h"
#include "editors/COSMEditor.h"
#include "editors/EditorWindow.h"
#include "editors/td3Editor.h"
#include "editors/td6Editor.h"
#include "library/KitListOps.h"
#include "support/BackupBuilders.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <gtest/gtest.h>

#include <random>

using namespace undotest;

namespace {

// Steps made, by the command that made them, over every session.
QMap<QString, int> stepsMadeBy;

// A model and the files a session of it opens: the first is read at the
// start, the others by Open.
struct Kind {
    QString name;
    QString model;
    QString extension;
    QList<QByteArray> files;
};

QByteArray td20Dump(int kits, int seed)
{
    QByteArray dump;
    for (int k = 0; k < kits; ++k) {
        QByteArray image = gen2Image("S" + QByteArray::number(seed) + "K" + QByteArray::number(k + 1), 2188);
        for (int i = 40; i < image.size(); i += 5)
            image[i] = char((i * (k + 3) + seed) & 0x7F);
        dump += gen2Kit(kTD20, k, image);
    }
    return dump;
}

QByteArray soundShape(const QString& module, int kits, int nth)
{
    int seen = 0;
    for (const SoundShape& s : soundShapes())
        if (s.module == module && s.kits == kits && seen++ == nth)
            return s.bytes;
    return {};
}

QList<Kind> kinds()
{
    BackupBuilders::Options alpha;
    alpha.internalName = "ALPHA";
    BackupBuilders::Options bravo;
    bravo.internalName = "BRAVO";
    bravo.patternSeed = 50;
    return {
        {QStringLiteral("TD-20 kits"), QStringLiteral("TD-20"), QStringLiteral("syx"), {td20Dump(6, 1), td20Dump(4, 2)}},
        {QStringLiteral("TD-6 kits"), QStringLiteral("TD-6"), QStringLiteral("syx"),
         {soundShape(QStringLiteral("TD-6"), 5, 0), soundShape(QStringLiteral("TD-6"), 10, 0)}},
        {QStringLiteral("TD-3 kits"), QStringLiteral("TD-3"), QStringLiteral("syx"),
         {soundShape(QStringLiteral("TD-3"), 5, 0), soundShape(QStringLiteral("TD-3"), 10, 0)}},
        {QStringLiteral("TD-20 backup"), QStringLiteral("TD-20"), QStringLiteral("td0"),
         {BackupBuilders::td20(alpha), BackupBuilders::td20(bravo)}},
    };
}

QByteArray setupBytes(const KitRowModel& rows)
{
    const auto s = KitListOps::setupAt(rows, 0);
    if (!s)
        return {};
    return (s->internalName + QLatin1Char('|') + s->folderName + QLatin1Char('|') + s->names.join(QLatin1Char('|'))
            + QLatin1Char('|') + s->itemNames.join(QLatin1Char('|')))
               .toLatin1()
        + s->items.join("|") + s->drumKits;
}

QStringList topRows(const KitRowModel& rows)
{
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.depth(r) == 0)
            out << rows.row(r).cells.join(QLatin1Char('|'));
    return out;
}

// One list as the window holds it.
struct ListState {
    QStringList rows;
    QList<QByteArray> kits;
    QByteArray setup;
    QByteArray bytes;     // as a SysEx save writes its kits
    QString caption;
    QList<int> edited;    // the kit rows noted as changed since they came in
    bool operator==(const ListState&) const = default;
};

struct State {
    ListState fresh;
    QString firstKit;
    ListState source;
    bool sourceKnown = true;   // a later Open replaced the source list: Undo leaves it alone
    bool modified = false;

    bool sameNew(const State& o) const { return fresh == o.fresh && firstKit == o.firstKit; }
};

ListState listState(Window1& w, KitListView* list, QGroupBox* group)
{
    ListState s;
    s.rows = topRows(list->rows());
    s.kits = kitStates(list->rows());
    s.setup = setupBytes(list->rows());
    s.bytes = w.saveSysex(list, true);
    s.caption = group->title();
    for (int r = 0; r < list->rows().rowCount(); ++r)
        if (list->rows().isKitRow(r) && list->rows().depth(r) == 0 && list->rows().isEditedKit(list->rows().kitAt(r)))
            s.edited << int(s.rows.indexOf(list->rows().row(r).cells.join(QLatin1Char('|'))));
    return s;
}

State stateOf(Window1& w)
{
    State s;
    s.fresh = listState(w, w.NewKitList, w.NewLib);
    s.firstKit = w.kitNumber->text();
    s.source = listState(w, w.OldKitList, w.OldLib);
    s.modified = w.isWindowModified();
    return s;
}

QString differences(const State& want, const State& got)
{
    QStringList out;
    const auto list = [&](const char* which, const ListState& a, const ListState& b) {
        if (a.rows != b.rows)
            out << QStringLiteral("%1 rows: want [%2] got [%3]")
                       .arg(QLatin1String(which), a.rows.join(QStringLiteral(" / ")), b.rows.join(QStringLiteral(" / ")));
        if (a.kits != b.kits)
            out << QStringLiteral("%1 kits' bytes differ").arg(QLatin1String(which));
        if (a.setup != b.setup)
            out << QStringLiteral("%1 setup's bytes differ").arg(QLatin1String(which));
        if (a.bytes != b.bytes)
            out << QStringLiteral("%1 saved bytes differ").arg(QLatin1String(which));
        if (a.edited != b.edited)
            out << QStringLiteral("%1 kits noted as changed differ").arg(QLatin1String(which));
        if (a.caption != b.caption)
            out << QStringLiteral("%1 caption: want \"%2\" got \"%3\"").arg(QLatin1String(which), a.caption, b.caption);
    };
    list("new", want.fresh, got.fresh);
    if (want.firstKit != got.firstKit)
        out << QStringLiteral("first kit #: want %1 got %2").arg(want.firstKit, got.firstKit);
    if (want.sourceKnown)
        list("source", want.source, got.source);
    return out.join(QStringLiteral("; "));
}

struct Session : ReadingShell<Window1, AgreeingPrompts> {
    PasteChooser chooser;
    std::mt19937 rng;
    QList<Kind> all = kinds();
    int kind = 0;
    int file = 0;   // the one the source list was last read from
    QStringList log;
    // The expected history: states by position, the one Undo stands at,
    // and the saved point (-1: gone).
    QList<State> at;
    int done = 0;
    int saved = 0;
    // By step: whether it changed the source list (a later Open drops the
    // steps that changed it alone), and the source list as it stands.
    QList<bool> changedSource;
    ListState sourceNow;

    Session(int startKind, quint32 seed)
        : ReadingShell<Window1, AgreeingPrompts>(kinds()[startKind].model), rng(seed), kind(startKind)
    {
        w.show();
        // Showing the window puts back the model of the preferences.
        select(all[kind].model);
        w.setPasteSpecialChooser(&chooser);
        w.history().setStepLimit(100000);
        open(0);
        start();
    }

    int pick(int n) { return n <= 0 ? 0 : int(rng() % quint32(n)); }
    KitRowModel& fresh() { return w.NewKitList->rows(); }
    KitRowModel& source() { return w.OldKitList->rows(); }
    KitListView* anyList() { return pick(3) ? w.NewKitList : w.OldKitList; }
    bool run(KitListView* list, const char* item) { return dispatchMenuItem(QLatin1String(item), {list, &w, &app}); }

    void open(int which)
    {
        file = which;
        const Kind& k = all[kind];
        prompts.openAnswers.enqueue(
            write(QStringLiteral("f%1-%2.%3").arg(kind).arg(file).arg(k.extension), k.files[file]));
        const qsizetype asked = prompts.shown.size();
        w.chooseMenuItem(QStringLiteral("FileOpen"));
        prompts.openAnswers.clear();
        if (qEnvironmentVariableIsSet("PELORIAN_RANDOM_TRACE"))
            std::printf("open (%s, %s): %s\n", qPrintable(w.destType), qPrintable(w.ModuleSelection->currentText()), qPrintable(prompts.shown.mid(asked).join(QStringLiteral(" | "))));
    }

    // The history as the window has it now, the only position.
    void start()
    {
        QApplication::processEvents();
        at = {stateOf(w)};
        changedSource.clear();
        sourceNow = at[0].source;
        done = 0;
        saved = w.history().newLibraryChanged() ? -1 : 0;
    }

    bool stepChangesNew(int i) const { return !at[i].sameNew(at[i + 1]); }

    bool markAt(int p) const
    {
        if (saved < 0)
            return true;
        for (int i = std::min(p, saved); i < std::max(p, saved); ++i)
            if (stepChangesNew(i))
                return true;
        return false;
    }

    std::string where(const QString& what) const
    {
        return (what + QStringLiteral("\n  commands: ") + log.join(QStringLiteral(", "))).toStdString();
    }

    // The window must show position `p` of the history.
    void expectAt(int p, const QString& what)
    {
        const State now = stateOf(w);
        const QString diff = differences(at[p], now);
        ASSERT_TRUE(diff.isEmpty()) << where(what + QStringLiteral(": ") + diff);
        ASSERT_EQ(now.modified, markAt(p)) << where(what + QStringLiteral(": the changed mark"));
        ASSERT_EQ(w.history().doneCount(), p) << where(what + QStringLiteral(": steps done"));
        sourceNow = now.source;
    }

    // After a command: a step made, or nothing Save writes changed.
    void took(const QString& name)
    {
        QApplication::processEvents();
        log << name;
        const int made = w.history().doneCount();
        if (made == done) {
            expectAt(done, name + QStringLiteral(" (no step)"));
            return;
        }
        ASSERT_EQ(made, done + 1) << where(name);
        // The steps that could be made again go; the saved point with them
        // where one of them changed the New Library.
        if (saved > done) {
            bool newChanged = false;
            for (int i = done; i < saved; ++i)
                newChanged = newChanged || stepChangesNew(i);
            saved = newChanged ? -1 : done;
        }
        ++stepsMadeBy[name.section(QLatin1Char(' '), 0, 1)];
        at = at.mid(0, done + 1);
        at << stateOf(w);
        changedSource = changedSource.mid(0, done);
        changedSource << (at.last().source != sourceNow);
        sourceNow = at.last().source;
        ++done;
        // (A kit moved past another just like it is a step the eye cannot see.)
        const auto alike = [](const ListState& l) { return QSet<QByteArray>(l.kits.begin(), l.kits.end()).size() < l.kits.size(); };
        if (at[done].sameNew(at[done - 1]) && at[done].source == at[done - 1].source && at[done].sourceKnown
            && at[done - 1].sourceKnown && !alike(at[done].fresh) && !alike(at[done].source)) {
            const QStringList after = rowTexts(fresh());
            w.undoStep();
            const QStringList before = rowTexts(fresh());
            FAIL() << where(name + QStringLiteral(": a step that changed nothing:\n") + before.join(QStringLiteral("\n"))
                            + QStringLiteral("\n---\n") + after.join(QStringLiteral("\n")));
        }
        ASSERT_EQ(at[done].modified, markAt(done)) << where(name + QStringLiteral(": the changed mark"));
    }

    // A road that replaced the source list: the steps that changed only it
    // go, the others keep what they did to the New Library.
    void sourceReplaced(const State& before, const QString& name)
    {
        QApplication::processEvents();
        log << name;
        const State now = stateOf(w);
        ASSERT_TRUE(now.sameNew(before)) << where(name + QStringLiteral(" changed the New Library"));
        for (int i = int(at.size()) - 2; i >= 0; --i) {
            if (stepChangesNew(i) || !changedSource[i])
                continue;
            at.removeAt(i + 1);
            changedSource.removeAt(i);
            if (i < done)
                --done;
            if (saved > i)
                --saved;
        }
        for (State& s : at)
            s.sourceKnown = false;
        at[done] = now;
        sourceNow = now.source;
        expectAt(done, name);
    }

    void undoRedo(bool back, int times)
    {
        for (int i = 0; i < times; ++i) {
            const bool can = back ? done > 0 : done + 1 < at.size();
            const bool moved = back ? w.undoStep() : w.redoStep();
            ASSERT_EQ(moved, can) << where(back ? QStringLiteral("Undo") : QStringLiteral("Redo"));
            if (!moved)
                return;
            done += back ? -1 : 1;
            QApplication::processEvents();
            expectAt(done, (back ? QStringLiteral("Undo to ") : QStringLiteral("Redo to ")) + QString::number(done));
        }
    }

    void randomSelection(KitRowModel& rows)
    {
        undotest::randomSelection(rows, [this](int n) { return pick(n); });
    }

    // One pad of a kit: its kit opened.
    void pickPad(KitRowModel& rows)
    {
        QList<int> kits;
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.depth(r) == 0 && rows.isKitRow(r))
                kits << r;
        if (kits.isEmpty())
            return;
        const int row = kits[pick(int(kits.size()))];
        rows.setExpanded(row, true);
        int pads = 0;
        while (row + 1 + pads < rows.rowCount() && rows.depth(row + 1 + pads) > 0)
            ++pads;
        rows.selectNone();
        if (pads > 0)
            rows.setSelected(row + 1 + pick(pads), true);
    }

    // Item `item` of the source's setup onto the New Library's, by Paste or
    // by Add >>; item 0: the whole setup.
    void setupItem(bool byAdd)
    {
        if (!KitListOps::setupAt(source(), 0))
            return;
        if (!KitListOps::setupAt(fresh(), 0)) {
            // The setup row first, with a kit or two.
            source().selectNone();
            for (int r = 0; r < 3; ++r)
                source().setSelected(r, r == 0 || pick(2) == 0);
            w.whatToCopy->setCurrentIndex(0);
            w.CopyButton->click();
            return;
        }
        const int item = pick(4) == 0 ? 0 : 1 + pick(int(KitListOps::setupAt(source(), 0)->itemCount()));
        if (item > 0) {
            source().setExpanded(0, true);
            fresh().setExpanded(0, true);
        }
        source().selectNone();
        source().setSelected(item, true);
        fresh().selectNone();
        fresh().setSelected(item, true);
        if (byAdd) {
            w.CopyButton->click();
        } else {
            run(w.OldKitList, "EditCopy");
            run(w.NewKitList, "EditPaste");
        }
    }

    void editorOK(KitListView* list)
    {
        const int row = list->rows().selectedRow();
        if (row < 0 || !list->rows().isKitRow(row))
            return;
        w.editKits(list);
        auto* editor = w.findChild<EditorWindow*>();
        if (!editor)
            return;
        if (DrumKitPtr kit = editor->cycle().kitToEdit(); kit && kit->instrumentCount() > 0)
            kit->swapHeadAndRim(1 + pick(int(kit->instrumentCount())));
        if (pick(2))
            editor->cycle().rename(QStringLiteral("E%1").arg(log.size()));
        QPushButton* ok = nullptr;
        if (auto* e = qobject_cast<COSMEditor*>(editor))
            ok = e->closeEditor;
        else if (auto* e = qobject_cast<td6Editor*>(editor))
            ok = e->pbtnOkay;
        else if (auto* e = qobject_cast<td3Editor*>(editor))
            ok = e->pbtnOkay;
        if (ok)
            ok->click();
        QApplication::processEvents();
        if (auto* left = w.findChild<EditorWindow*>())
            delete left;
    }

    // One command at random; false when it was none of the list commands.
    void command()
    {
        randomSelection(fresh());
        if (pick(3) == 0)
            randomSelection(source());
        if (pick(5) == 0)
            w.lastSelectedList = pick(2) ? w.NewKitList : w.OldKitList;
        int c = pick(26);
        // The pad commands on pads more often than a random selection
        // reaches them; the setups of two backups side by side.
        if (c >= 5 && c <= 12 && pick(3)) {
            pickPad(fresh());
            if (pick(2))
                pickPad(source());
        }
        if (c >= 23 && all[kind].extension == QLatin1String("td0") && pick(2))
            c = 20 + pick(3);
        switch (c) {
        case 0:
        case 1:
            w.whatToCopy->setCurrentIndex(pick(w.whatToCopy->count()));
            w.CopyButton->click();
            return took(QStringLiteral("Add >>"));
        case 2: run(w.NewKitList, "EditDeleteSelection"); return took(QStringLiteral("Delete"));
        case 3:
            if (pick(4))
                return;
            run(w.NewKitList, "EditDeleteAll");
            return took(QStringLiteral("Delete All"));
        case 4: run(w.NewKitList, "EditCut"); return took(QStringLiteral("Cut"));
        case 5: run(anyList(), "EditCopy"); return took(QStringLiteral("Copy"));
        case 6: run(w.NewKitList, "EditPaste"); return took(QStringLiteral("Paste"));
        case 7: run(w.NewKitList, pick(2) ? "EditPasteHead" : "EditPasteRim"); return took(QStringLiteral("Paste Head/Rim"));
        case 8: run(w.NewKitList, "EditPasteToAllKits"); return took(QStringLiteral("Paste To All Kits"));
        case 9: run(w.NewKitList, "EditPasteSpecial"); return took(QStringLiteral("Paste Special"));
        case 10: run(anyList(), "EditSwapHeadandRim"); return took(QStringLiteral("Swap Head/Rim"));
        case 11: run(anyList(), "EditChangeRideBell"); return took(QStringLiteral("Change Ride Bell"));
        case 12: {
            KitListView* list = anyList();
            const int row = list->rows().selectedRow();
            if (row >= 0)
                list == w.NewKitList ? w.NewKitList_CellClick(row, pick(2), 0, 0) : w.OldKitList_CellClick(row, pick(2), 0, 0);
            prompts.instrumentAnswers = {QString::number(1 + pick(800))};
            w.chooseMenuItem(QStringLiteral("EditChangeInstrument"));
            prompts.instrumentAnswers.clear();
            return took(QStringLiteral("Change Instrument"));
        }
        case 13: {
            const int row = fresh().selectedRow();
            if (row >= 0 && fresh().isKitRow(row)) {
                QAbstractItemModel* m = w.NewKitList->model();
                m->setData(m->index(row, pick(2)), QStringLiteral("Name %1").arg(log.size()), Qt::EditRole);
            }
            return took(QStringLiteral("rename"));
        }
        case 14: editorOK(pick(3) ? w.NewKitList : w.OldKitList); return took(QStringLiteral("editor OK"));
        case 15: {
            const int number = pick(6) == 0 ? 1 + pick(99) : 1 + pick(50);
            w.kitNumber->setText(QString::number(number));
            w.kitNumber->setModified(true);
            emit w.kitNumber->editingFinished();
            return took(QStringLiteral("First Kit # %1").arg(number));
        }
        case 16:
        case 17: w.NewKitList->dropRowsAtGap(pick(fresh().rowCount() + 1)); return took(QStringLiteral("drag"));
        case 18: {
            KitRowModel& rows = pick(2) ? fresh() : source();
            const int row = pick(rows.rowCount());
            if (rows.isFolder(row))
                rows.setExpanded(row, !rows.isExpanded(row));
            return took(QStringLiteral("Expand/Collapse"));
        }
        case 19: run(anyList(), "EditSelectAll"); return took(QStringLiteral("Select All"));
        case 20:
        case 21:
            setupItem(pick(3) == 0);
            return took(QStringLiteral("setup paste"));
        case 22: {
            // Backups more often: a setup item differs only between two.
            const bool backup = all[kind].extension == QLatin1String("td0");
            if (pick(backup ? 2 : 4))
                return;
            const State before = stateOf(w);
            const int files = int(all[kind].files.size());
            open(pick(4) ? (file + 1) % files : file);
            if (stateOf(w).source == before.source && w.history().stepCount() == at.size() - 1)
                return took(QStringLiteral("Open (nothing read)"));
            return sourceReplaced(before, QStringLiteral("Open"));
        }
        case 23: {
            if (pick(3))
                return;
            const QString path =
                QDir(files.path()).filePath(QStringLiteral("saved%1.%2").arg(log.size()).arg(all[kind].extension));
            prompts.saveAnswers.enqueue(path);
            const bool ok = w.SaveToFile();
            prompts.saveAnswers.clear();
            if (ok)
                saved = done;
            return took(ok ? QStringLiteral("Save") : QStringLiteral("Save (refused)"));
        }
        case 24: {
            if (pick(6))
                return;
            // Another model: Don't Save, or Cancel that keeps everything.
            const int other = pick(int(all.size()));
            if (all[other].model == all[kind].model)
                return;
            const bool cancel = pick(3) == 0;
            if (fresh().rowCount() > 0 && w.history().newLibraryChanged())
                prompts.answers.enqueue(cancel ? 2 : 1);
            const int index = w.ModuleSelection->findText(all[other].model);
            w.selectModuleEntry(index);
            prompts.answers.clear();
            QApplication::processEvents();
            if (w.ModuleSelection->currentIndex() != index) {
                log << QStringLiteral("model switch cancelled");
                return expectAt(done, QStringLiteral("model switch cancelled"));
            }
            kind = other;
            log << QStringLiteral("model %1").arg(all[kind].name);
            open(0);
            return start();
        }
        default: {
            const int n = 1 + pick(4);
            undoRedo(true, n);
            if (pick(2))
                undoRedo(false, pick(n + 1));
            return;
        }
        }
    }

    // Undo all the way, then Redo all the way, each state checked; back to
    // where it stood.
    void walk()
    {
        const int here = done;
        undoRedo(true, done);
        undoRedo(false, int(at.size()) - 1);
        undoRedo(true, int(at.size()) - 1 - here);
    }
};

int envNumber(const char* name, int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok ? n : fallback;
}

} // namespace

TEST(RandomSessions, UndoAndRedoGiveBackEveryStateOfEveryCommand)
{
    const int sessions = envNumber("PELORIAN_RANDOM_SESSIONS", 4);
    const int only = envNumber("PELORIAN_RANDOM_SEED", -1);
    const int commands = envNumber("PELORIAN_RANDOM_COMMANDS", 60);
    const int firstSeed = envNumber("PELORIAN_RANDOM_FIRST_SEED", 1000);
    qint64 ran = 0;
    QElapsedTimer clock;
    clock.start();
    for (int n = 0; n < sessions; ++n) {
        const quint32 seed = only >= 0 ? quint32(only) : quint32(firstSeed + n);
        const int startKind = int(seed % kinds().size());
        Session s(startKind, seed);
        SCOPED_TRACE(QStringLiteral("seed %1 (%2)").arg(seed).arg(s.all[startKind].name).toStdString());
        for (int c = 0; c < commands && !testing::Test::HasFatalFailure(); ++c) {
            s.command();
            if (!testing::Test::HasFatalFailure() && s.pick(12) == 0)
                s.walk();
        }
        if (!testing::Test::HasFatalFailure())
            s.walk();
        ran += s.log.size();
        if (only >= 0)
            std::printf("seed %u: %s\n", seed, qPrintable(s.log.join(QStringLiteral(", "))));
        if (testing::Test::HasFatalFailure() || only >= 0)
            break;
    }
    if (sessions > 4) {
        std::printf("%d sessions, %lld commands in %lld ms; steps made:", sessions, static_cast<long long>(ran),
                    static_cast<long long>(clock.elapsed()));
        for (auto it = stepsMadeBy.cbegin(); it != stepsMadeBy.cend(); ++it)
            std::printf(" %s %d,", qPrintable(it.key()), it.value());
        std::printf("\n");
    }
}
