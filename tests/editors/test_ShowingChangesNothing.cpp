// Showing a kit in an editor changes none of its bytes: only the user's own
// edit changes a kit. Kits whose every byte is out of range or unusual for
// its field (all 0x00, all 0x7F, all 0xFF, a pattern) are opened in the
// model's editor, walked through with the kit arrows and every tab, and
// closed with OK or Escape without an edit.

#include "EditorFixtures.h"
#include "EditorWindows.h"
#include "app/App.h"
#include "editors/KitControls.h"
#include "kits/td3DrumKit.h"
#include "mainwindow/Window1.h"
#include "support/TextFits.h"
#include "widgets/UnlistedMark.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QMap>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace editorTest;

namespace {

using Shell = EditorShell<EditorPrompts>;

using ByteAt = std::function<char(int index)>;

// The model's blank kit with every byte of its common block and of every pad
// record replaced by `byteAt` (counted through the kit's bytes).
DrumKitPtr filledKit(const DrumKitPtr& blank, const ByteAt& byteAt)
{
    DrumKitPtr k = blank->clone();
    int at = 0;
    for (char& b : k->kitCommon)
        b = byteAt(at++);
    for (QByteArray& record : k->kitInstrument)
        for (char& b : record)
            b = byteAt(at++);
    // A copy reads its name and comment from the bytes, as a kit read from
    // a file does.
    return k->clone();
}

// Where two kit states part, for a readable failure.
std::string difference(const QByteArray& after, const QByteArray& before)
{
    if (after == before)
        return {};
    qsizetype at = 0;
    while (at < after.size() && at < before.size() && after[at] == before[at])
        ++at;
    return "differs from byte " + std::to_string(at) + " of " + std::to_string(before.size()) + ": "
           + after.mid(at, 8).toHex(' ').toStdString() + " instead of " + before.mid(at, 8).toHex(' ').toStdString();
}

struct Fill {
    const char* name;
    ByteAt byteAt;
};

const QList<Fill> kFills = {
    {"every byte 0x00", [](int) { return '\x00'; }},
    {"every byte 0x7F", [](int) { return '\x7F'; }},
    {"every byte 0xFF", [](int) { return '\xFF'; }},
    {"a pattern", [](int i) { return static_cast<char>((i * 37 + 11) & 0xFF); }},
    {"a 7-bit pattern", [](int i) { return static_cast<char>((i * 53 + 100) & 0x7F); }},
};

// The filled kit, the blank kit, the filled kit again: every control moves
// to an unusual value from nothing, from a usual one, and back.
void fillLibrary(Shell& s, const Fill& fill)
{
    ASSERT_TRUE(s.w.blankKit) << "no blank kit";
    const DrumKitPtr blank = s.w.blankKit->clone();
    fillList(s.library(), {filledKit(blank, fill.byteAt), blank, filledKit(blank, fill.byteAt)}, 1);
}


// Every tab of the kit on show, then back to the first.
void visitTabs(QDialog* ed)
{
    // The COSM editor's head and rim views are its tabs.
    if (auto* cosm = qobject_cast<COSMEditor*>(ed)) {
        cosm->rdoBtnRim->click();
        QApplication::processEvents();
        cosm->rdoBtnHead->click();
    }
    for (QTabWidget* tabs : ed->findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
        }
        tabs->setCurrentIndex(0);
    }
    QApplication::processEvents();
}

// Up through every kit with the arrows and back down, every tab on each.
void walk(QDialog* ed, int kits)
{
    StepArrows* arrows = kitArrows(ed);
    ASSERT_NE(arrows, nullptr);
    visitTabs(ed);
    for (int i = 1; i < kits; ++i) {
        QTest::mouseClick(arrows->upButton(), Qt::LeftButton);
        visitTabs(ed);
    }
    for (int i = 1; i < kits; ++i) {
        QTest::mouseClick(arrows->downButton(), Qt::LeftButton);
        visitTabs(ed);
    }
}

// Everything a list's kits hold, name and comment too.
QList<QByteArray> kitStates(const KitRowModel& list)
{
    QList<QByteArray> out;
    for (int r = 0; r < list.rowCount(); ++r)
        out << (list.kitAt(r) ? EditingCycle::kitState(*list.kitAt(r)) : QByteArray());
    return out;
}

const QStringList kModels = {QStringLiteral("TD-20"), QStringLiteral("TD-12"), QStringLiteral("TD-20EXP"),
                             QStringLiteral("TD-6"),  QStringLiteral("TD-8"),  QStringLiteral("TD-9"),
                             QStringLiteral("TD-9v2"), QStringLiteral("TD-3")};

class ShowingChangesNothing : public ::testing::TestWithParam<QString> {};

// Walked through and closed with OK: every kit keeps every byte. Walked
// through and closed with Escape: nothing to ask about, the editor closes.
TEST_P(ShowingChangesNothing, UnusualBytesSurviveAWalkThenOkOrEscape)
{
    for (const Fill& fill : kFills) {
        for (const bool ok : {true, false}) {
            SCOPED_TRACE(std::string(fill.name) + (ok ? ", OK" : ", Escape"));
            Shell s(GetParam());
            fillLibrary(s, fill);
            const QList<QByteArray> before = kitStates(s.library());
            ASSERT_TRUE(s.w.openEditor(GetParam(), s.library(), 0));
            QPointer<QDialog> ed = openKitEditor(s.w);
            ASSERT_NE(ed, nullptr);
            walk(ed, 3);
            ASSERT_TRUE(ed && ed->isVisible());
            const int changed = cycleOf(ed)->changedKitCount();
            if (ok) {
                QTest::mouseClick(buttonNamed(ed, QStringLiteral("OK")), Qt::LeftButton);
            } else {
                s.prompts.answers.enqueue(1);  // Discard, should it ask after all
                QTest::keyClick(ed->focusWidget() ? ed->focusWidget() : ed.data(), Qt::Key_Escape);
            }
            QApplication::processEvents();
            EXPECT_EQ(changed, 0) << "kits changed by being shown";
            EXPECT_TRUE(!ed || !ed->isVisible());
            EXPECT_TRUE(s.prompts.shown.isEmpty()) << s.prompts.shown.join(QLatin1Char('|')).toStdString();
            const QList<QByteArray> after = kitStates(s.library());
            ASSERT_EQ(after.size(), before.size());
            for (int r = 0; r < after.size(); ++r)
                EXPECT_EQ(difference(after[r], before[r]), "") << "row " << r;
        }
    }
}

// A stored value that is no choice of a pop-up's list shows as its number
// marked " (?)", as the grids mark it, where the pop-up holds it, with a
// tooltip that says what the mark means: on every pop-up of the editor that
// shows a kit's value, for the kit's bytes at 0x00, 0x7F and 0xFF.
TEST_P(ShowingChangesNothing, AValueOutsideAPopupsListShowsWhole)
{
    Shell s(GetParam());
    ASSERT_TRUE(s.w.blankKit);
    QList<DrumKitPtr> kits;
    for (const char byte : {'\x00', '\x7F', '\xFF'})
        kits << filledKit(s.w.blankKit->clone(), [byte](int) { return byte; });
    fillList(s.library(), kits, 1);
    ASSERT_TRUE(s.w.openEditor(GetParam(), s.library(), 0));
    QPointer<QDialog> ed = openKitEditor(s.w);
    ASSERT_NE(ed, nullptr);
    QApplication::processEvents();
    QSet<QComboBox*> marked;
    StepArrows* arrows = kitArrows(ed);
    ASSERT_NE(arrows, nullptr);
    for (int k = 0; k < kits.size(); ++k) {
        SCOPED_TRACE(k);
        if (k > 0)
            QTest::mouseClick(arrows->upButton(), Qt::LeftButton);
        for (QComboBox* popup : ed->findChildren<QComboBox*>()) {
            if (popup->objectName() == QLatin1String("kitSelector") || popup->currentIndex() >= 0)
                continue;
            marked << popup;
            const std::string name = popup->objectName().toStdString();
            const QString shown = popup->placeholderText();
            const QString number = shown.section(QLatin1Char(' '), 0, 0);
            bool isNumber = false;
            number.toLongLong(&isNumber);
            EXPECT_TRUE(isNumber) << name << ": " << shown.toStdString();
            EXPECT_TRUE(shown == UnlistedMark::text(number) || shown == number) << name << ": " << shown.toStdString();
            EXPECT_EQ(popup->toolTip(), UnlistedMark::toolTip(number)) << name;
            QStringList cut;
            textFits::checkCombo(popup, cut);
            EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        }
    }
    // Each pop-up whose byte can hold a value outside its list came by one
    // (the TD-8's EQ frequencies are single bits).
    const QStringList room = {QStringLiteral("PopupRoomType"), QStringLiteral("PopupRoomSize"),
                              QStringLiteral("PopupWallType")};
    const QMap<QString, QStringList> expected = {
        {QStringLiteral("TD-6"), room},
        {QStringLiteral("TD-8"), room},
        {QStringLiteral("TD-9"), room + QStringList{QStringLiteral("PopupMicPosition"), QStringLiteral("PopupEQLoFreq"),
                                                    QStringLiteral("PopupEQHiFreq"), QStringLiteral("PopupXStickSwitch")}},
        {QStringLiteral("TD-3"), {QStringLiteral("ambience")}},
    };
    QStringList names;
    for (QComboBox* popup : std::as_const(marked))
        names << popup->objectName();
    QString model = GetParam();
    model.remove(QStringLiteral("v2"));
    for (const QString& name : expected.value(model))
        EXPECT_TRUE(names.contains(name)) << name.toStdString();
    // A value of the list again: no mark, no tooltip.
    for (QComboBox* popup : std::as_const(marked)) {
        if (!popup->isEnabled())
            continue;
        popup->setCurrentIndex(0);
        showChoice(popup, 0);
        EXPECT_EQ(popup->currentIndex(), 0);
        EXPECT_TRUE(popup->toolTip().isEmpty()) << popup->objectName().toStdString();
    }
    s.prompts.answers.enqueue(1);  // Discard the picks
    ed->reject();
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, ShowingChangesNothing, ::testing::ValuesIn(kModels),
                         [](const auto& info) {
                             QString name = info.param;
                             return name.remove(QLatin1Char('-')).toStdString();
                         });

// A TD-3 kit whose ambience byte is past the last type (15 up to the byte's
// largest): the pop-up shows the stored code as what it is, the byte stays
// through OK, and only the user's pick writes.
TEST(TD3Ambience, AStoredCodePastTheTypesIsShownNotRewritten)
{
    for (const int code : {15, 16, 0x7F, 0xFF}) {
        SCOPED_TRACE(code);
        Shell s(QStringLiteral("TD-3"));
        ASSERT_TRUE(s.w.blankKit);
        const DrumKitPtr k = s.w.blankKit->clone();
        k->kitCommon[0] = static_cast<char>(code);
        fillList(s.library(), {k}, 1);
        const QByteArray original = s.library().kitAt(0)->toBinary();

        ASSERT_TRUE(s.w.openEditor(QStringLiteral("TD-3"), s.library(), 0));
        QPointer<QDialog> ed = openKitEditor(s.w);
        ASSERT_NE(ed, nullptr);
        auto* ambience = ed->findChild<QComboBox*>(QStringLiteral("ambience"));
        ASSERT_NE(ambience, nullptr);
        // No type chosen; the empty pop-up names the stored code.
        EXPECT_EQ(ambience->currentIndex(), -1);
        EXPECT_EQ(ambience->placeholderText(), QStringLiteral("%1 (?)").arg(code));
        EXPECT_EQ(cycleOf(ed)->changedKitCount(), 0);
        QTest::mouseClick(buttonNamed(ed, QStringLiteral("OK")), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(difference(s.library().kitAt(0)->toBinary(), original), "");

        // Escape with no edit closes at once; a pick of a type then writes it.
        ASSERT_TRUE(s.w.openEditor(QStringLiteral("TD-3"), s.library(), 0));
        ed = openKitEditor(s.w);
        ASSERT_NE(ed, nullptr);
        QTest::keyClick(ed->focusWidget() ? ed->focusWidget() : ed.data(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(!ed || !ed->isVisible());
        EXPECT_TRUE(s.prompts.shown.isEmpty()) << s.prompts.shown.join(QLatin1Char('|')).toStdString();

        ASSERT_TRUE(s.w.openEditor(QStringLiteral("TD-3"), s.library(), 0));
        ed = openKitEditor(s.w);
        ASSERT_NE(ed, nullptr);
        ambience = ed->findChild<QComboBox*>(QStringLiteral("ambience"));
        ambience->setCurrentIndex(3);
        auto* td3 = dynamic_cast<td3DrumKit*>(cycleOf(ed)->kitToEdit().get());
        ASSERT_NE(td3, nullptr);
        EXPECT_EQ(td3->getKitAmbience(), 3);
        EXPECT_EQ(static_cast<quint8>(td3->kitCommon[0]), 3);
        QTest::mouseClick(buttonNamed(ed, QStringLiteral("OK")), Qt::LeftButton);
        QApplication::processEvents();
    }
}

// The same pop-up opened by the keyboard on a stored code past its list
// comes up on the nearest (the last) type, not on nothing: Down, Return
// leaves the last type, and Escape leaves the code as it was.
TEST(TD3Ambience, AStoredCodePastTheTypesOpensOnTheNearestType)
{
    Shell s(QStringLiteral("TD-3"));
    ASSERT_TRUE(s.w.blankKit);
    const DrumKitPtr k = s.w.blankKit->clone();
    k->kitCommon[0] = static_cast<char>(0x7F);
    fillList(s.library(), {k}, 1);
    ASSERT_TRUE(s.w.openEditor(QStringLiteral("TD-3"), s.library(), 0));
    QPointer<QDialog> ed = openKitEditor(s.w);
    ASSERT_NE(ed, nullptr);
    auto* ambience = ed->findChild<QComboBox*>(QStringLiteral("ambience"));
    ASSERT_NE(ambience, nullptr);
    ASSERT_EQ(ambience->currentIndex(), -1);
    const int last = ambience->count() - 1;
    ASSERT_GT(last, 0);

    QTest::keyClick(ambience, Qt::Key_Space);
    ASSERT_TRUE(ambience->view()->isVisible());
    EXPECT_EQ(ambience->view()->currentIndex().row(), last);
    QTest::keyClick(ambience->view(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(ambience->currentIndex(), -1);
    EXPECT_EQ(cycleOf(ed)->changedKitCount(), 0);

    QTest::keyClick(ambience, Qt::Key_Space);
    ASSERT_TRUE(ambience->view()->isVisible());
    QTest::keyClick(ambience->view(), Qt::Key_Down);
    QTest::keyClick(ambience->view(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(ambience->currentIndex(), last);
    s.prompts.answers.enqueue(1);  // Discard the pick
    ed->reject();
}

} // namespace
