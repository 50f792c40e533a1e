// The two pad-map dialogs show each of their texts whole, for every pair of
// models the conversion offers a pad map for and every pad layout Paste
// Special shows: the instruction, the headings, every pad and every choice
// (clear of the pop-up marker), the buttons and the check box. So do the
// send and receive dialogs with every status text they show, the splitter
// with long file names, the about box and the message boxes.

#include "PasteSpecialKit.h"
#include "dialogs/PasteSpecial.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/SplitBulkDump.h"
#include "dialogs/wndConvertKits.h"
#include "midi/LoopbackMidi.h"
#include "midi/MidiDialogHost.h"
#include "midi/ReceiveDialog.h"
#include "midi/SendDialog.h"
#include "widgets/WidgetPrompts.h"
#include "support/SysexBuilder.h"
#include "kits/drumUtilities.h"
#include "support/ScriptedPrompts.h"
#include "support/TextFits.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A clipboard kit whose instruments have the shipped lists' longest names.
class LongNamesKit : public PasteSpecialKit {
public:
    using PasteSpecialKit::PasteSpecialKit;
    QString getPadInstrName(qint64 pad, bool head) override
    {
        return QStringLiteral("Instrument %1").arg(head ? 1000 + pad : 2000 - pad);
    }
};

// With PELORIAN_SHOT_DIR set, the dialog is grabbed to a PNG there.
void grab(QWidget& dialog, const QString& shot)
{
    const QString dir = qEnvironmentVariable("PELORIAN_SHOT_DIR");
    if (!dir.isEmpty())
        dialog.grab().save(QDir(dir).filePath(shot + QStringLiteral(".png")));
}

// What is cut off in `window`, and whether it leaves the smaller screen
// the program is used on (1280 x 720).
QStringList cutOffOrTooLarge(QWidget& window)
{
    QApplication::processEvents();
    QStringList cut = textFits::textsCutOff(&window);
    if (window.width() > 1280 || window.height() > 720)
        cut << QStringLiteral("%1 x %2 leaves a 1280 x 720 screen").arg(window.width()).arg(window.height());
    return cut;
}

class NoHost : public MidiDialogHost {
public:
    qint64 interMessageDelay() const override { return 50; }
    void setInterMessageDelay(qint64) override {}
    void setMidiOutDevice(const QString&) override {}
    void setMidiInDevice(const QString&) override {}
    QString startFolder() const override { return QString(); }
    void setWorkDirectory(const QString&) override {}
    bool loadIntoSourceList(const QByteArray&, UserPrompts&) override { return false; }
};

// A source or destination as JACK names it through a2jmidid: client,
// port and the ALSA name again.
const QString kLongPort = QStringLiteral("a2j:Roland TD-20 [24] (capture): Roland TD-20 MIDI 1");

} // namespace

TEST(DialogTexts, ConversionPadMapShowsEveryTextWhole)
{
    const char* pairs[][2] = {{"TD-20", "TD-12"}, {"TD-12", "TD-20"},    {"TD-12", "TD-20EXP"},
                              {"TD-20", "TD-20EXP"}, {"TD-6", "TD-8"}, {"TD-8", "TD-6"}};
    for (const auto& pair : pairs) {
        const QString from = QLatin1String(pair[0]), to = QLatin1String(pair[1]);
        SCOPED_TRACE((from + QStringLiteral(" to ") + to).toStdString());
        drumUtilities::resetState();
        ScriptedPrompts prompts;
        wndConvertKits dialog(&prompts);
        const drumUtilities::PadMapRequest request{from, to, drumUtilities::padNameList(from),
                                                   drumUtilities::padNameList(to)};
        QVector<qint64> map;
        for (int d = 0; d < request.toModuleInstruments.size(); ++d)
            map << d % request.fromModuleInstruments.size();
        bool erase = false;
        dialog.setup(request, &map, &erase);
        dialog.show();
        QApplication::processEvents();
        const QStringList cut = textFits::textsCutOff(&dialog);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        grab(dialog, QStringLiteral("convert-%1-%2").arg(from, to));
    }
    drumUtilities::resetState();
}

TEST(DialogTexts, PasteSpecialShowsEveryTextWhole)
{
    for (const char* model : {"TD-20", "TD-12", "TD-6", "TD-8", "TD-9", "TD-3", "TD-50", "TD-17", "TD-10"}) {
        SCOPED_TRACE(model);
        ScriptedPrompts prompts;
        PasteSpecial dialog(&prompts);
        const QStringList pads = drumUtilities::padNameList(QLatin1String(model));
        QVector<qint64> map;
        for (int k = 0; k < 2 * pads.size(); ++k)
            map << k + 1;
        auto kit = std::make_shared<LongNamesKit>(QSet<qint64>{}, QStringLiteral("Rock Ballad"),
                                                  QStringLiteral("Big Room"));
        dialog.setup(kit, pads, map, QLatin1String(model));
        dialog.show();
        QApplication::processEvents();
        const QStringList cut = textFits::textsCutOff(&dialog);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        grab(dialog, QStringLiteral("pastespecial-%1").arg(QLatin1String(model)));
    }
}

// The receive dialog with each status text it shows: its states, the
// counts at the 16 MB bound with every note they carry, each failure, and
// a source of the longest kind of name.
TEST(DialogTexts, ReceiveDialogShowsEveryStatusWhole)
{
    const qint64 most = ReceiveDialog::kMaxReceivedBytes;
    const QString notes = QStringLiteral(" (999 over 1 MiB dropped, 999 damaged messages, %1 bytes lost)").arg(most);
    struct Case {
        const char* what;
        bool clientFails;
        QStringList sources;
        QString status;   // shown on the status line; empty: the one the opening shows
    };
    const Case cases[] = {
        {"no service", true, {}, QString()},
        {"no sources", false, {}, QString()},
        {"long source", false, {kLongPort, QStringLiteral("Other")}, QString()},
        {"waiting", false, {kLongPort}, ReceiveDialog::waitingText()},
        {"receiving", false, {kLongPort}, ReceiveDialog::receivingText(most) + notes},
        {"done", false, {kLongPort}, ReceiveDialog::doneText(most).chopped(1) + notes + QLatin1Char('.')},
        {"cannot open", false, {kLongPort}, QStringLiteral("Cannot receive: Cannot connect to ") + kLongPort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackMidi midi;
        midi.clientFails = c.clientFails;
        midi.sourceNames = c.sources;
        ScriptedPrompts prompts;
        NoHost host;
        ReceiveDialog dialog(midi, prompts, host);
        dialog.show();
        if (!c.status.isEmpty())
            dialog.showStatus(c.status);
        const QStringList cut = cutOffOrTooLarge(dialog);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        EXPECT_LE(dialog.MidiReceiveLogLabel->geometry().bottom(), dialog.StartButton->y());
        grab(dialog, QStringLiteral("receive-%1").arg(QString::fromLatin1(c.what).replace(QLatin1Char(' '), QLatin1Char('-'))));
    }
}

// The send dialog with the widest name of what it sends (a TD-3 kit, a
// file), the longest kind of destination name, and each status text.
TEST(DialogTexts, SendDialogShowsEveryTextWhole)
{
    struct Case {
        const char* what;
        bool clientFails;
        QStringList destinations;
        QString source;
        bool sending;
    };
    const QString kit = QStringLiteral("32 - ") + QString(16, QLatin1Char('W'));
    const Case cases[] = {
        {"no service", true, {}, kit, false},
        {"no destinations", false, {}, kit, false},
        {"long destination", false, {kLongPort, QStringLiteral("Other")}, kit, false},
        {"file", false, {kLongPort}, QStringLiteral("TD-20 Bulk Dump of the Studio Kits 2026-12-13.syx"), false},
        {"sending", false, {kLongPort}, kit, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackMidi midi;
        midi.clientFails = c.clientFails;
        midi.destinationNames = c.destinations;
        ScriptedPrompts prompts;
        NoHost host;
        SendDialog dialog(midi, prompts, host);
        dialog.DataSourceName->setText(c.source);
        dialog.setSysexStream(SysexBuilder::message(SysexBuilder::bytes({0x00, 0x7A}), 0x72, 0, 0,
                                                    SysexBuilder::bytes({0x01})));
        dialog.show();
        if (c.sending)
            dialog.SendButton_Action();
        const QStringList cut = cutOffOrTooLarge(dialog);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        grab(dialog, QStringLiteral("send-%1").arg(QString::fromLatin1(c.what).replace(QLatin1Char(' '), QLatin1Char('-'))));
        dialog.CancelButton_Action();
    }
}

// The splitter with every part row shown, for a dump whose file name is
// long, as names of dated backups are.
TEST(DialogTexts, SplitterShowsEveryTextWhole)
{
    using namespace SysexBuilder;
    const QByteArray td20 = bytes({0x00, 0x7A});
    const QByteArray dump = message(td20, 0x70, 0, 0, bytes({0x01})) + message(td20, 0x71, 0, 0, bytes({0x04}))
                            + gen2Kit(td20, 0, gen2Image("Rock", 240)) + message(td20, 0x73, 0, 0, bytes({0x06}))
                            + message(td20, 0x74, 0, 0, bytes({0x08}));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TD-20 Bulk Dump of the Studio Kits 2026-12-13.syx"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dump);
    f.close();
    ScriptedPrompts prompts;
    SplitBulkDump window(prompts);
    ASSERT_TRUE(window.openOn(path));
    window.show();
    QTest::mouseClick(window.pbtnSplit, Qt::LeftButton);
    ASSERT_TRUE(window.stxPercFileName->isVisible());
    const QStringList cut = cutOffOrTooLarge(window);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    grab(window, QStringLiteral("splitter"));
}

TEST(DialogTexts, AboutShowsItsVersionWhole)
{
    AboutDialog box(QStringLiteral("1.3.2.5"));
    box.show();
    const QStringList cut = cutOffOrTooLarge(box);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    grab(box, QStringLiteral("about"));
}

// The message boxes, built as the program shows them, with long texts,
// an explanation and the buttons of its questions.
TEST(DialogTexts, PromptsShowEveryTextWhole)
{
    const QString w12(12, QLatin1Char('W'));
    struct Case {
        PromptLook look;
        QString text, explanation;
        QStringList buttons;
    };
    const Case cases[] = {
        {PromptLook::message(), ReceiveDialog::notLoadedText(), QString(), {}},
        {PromptLook::question(),
         QStringLiteral("Delete the kits %1, %1, %1, %1, %1 and 95 more?").arg(w12),
         QString(),
         {QStringLiteral("Delete"), QStringLiteral("Cancel")}},
        {PromptLook::caution(QStringLiteral("Pelorian")),
         QStringLiteral("Save changes to the New Library before closing?"),
         QStringLiteral("Your changes will be lost if you don't save them."),
         {QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel")}},
        {PromptLook::message(), ReceiveDialog::discardText(ReceiveDialog::kMaxReceivedBytes), QString(),
         {QStringLiteral("Cancel"), QStringLiteral("Discard")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QMessageBox box;
        WidgetPrompts::buildBox(box, c.look, c.text, c.explanation, c.buttons);
        box.show();
        const QStringList cut = cutOffOrTooLarge(box);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    }
}

// What a screen reader gets of a window: every text of the window and of
// every control in it, reached both as widgets and down the accessible tree
// (`levels` below `a`).
void addSpoken(QAccessibleInterface* a, QStringList& texts, int levels)
{
    if (!a)
        return;
    for (const QAccessible::Text t : {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help})
        texts << a->text(t);
    if (QAccessibleTextInterface* text = a->textInterface())
        texts << text->text(0, text->characterCount());
    if (QAccessibleValueInterface* value = a->valueInterface())
        texts << value->currentValue().toString();
    for (int i = 0; levels > 0 && i < a->childCount(); ++i)
        addSpoken(a->child(i), texts, levels - 1);
}

QStringList spokenTexts(QWidget& window)
{
    QStringList texts;
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (QWidget* w : widgets)
        addSpoken(QAccessible::queryAccessibleInterface(w), texts, 0);
    addSpoken(QAccessible::queryAccessibleInterface(&window), texts, 8);
    return texts;
}

// What a screen reader gets of the box `ask` shows through the program's
// prompts, read while it is open; the box is then closed.
QStringList spokenTextsOfBox(const std::function<void(UserPrompts&)>& ask)
{
    QStringList texts;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no box is open";
            return;
        }
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
        EXPECT_EQ(a ? a->role() : QAccessible::NoRole, QAccessible::AlertMessage);
        texts = spokenTexts(*box);
        box->done(0);
    });
    WidgetPrompts prompts(nullptr);
    ask(prompts);
    return texts;
}

// The texts that name the option "--sync" keep it on one line with word
// joiners between its characters; a screen reader gets the plain words, and
// no joiner, of every box and line that shows one: the boxes that end a
// send, the question before a reception with gaps is kept, a box whose
// explanation names it, the receive dialog's status line and the send
// dialog's line about PipeWire.
TEST(DialogTexts, AScreenReaderGetsPlainWordsWithoutWordJoiners)
{
    const QString withOption = ReceiveDialog::untoldLossNote();
    ASSERT_TRUE(withOption.contains(QChar(0x2060)));
    const auto check = [&](const QStringList& texts, const QStringList& said) {
        for (const QString& words : said)
            EXPECT_TRUE(texts.contains(ReceiveDialog::plain(words)))
                << ReceiveDialog::plain(words).toStdString() << " not in " << texts.join(QLatin1Char('|')).toStdString();
        for (const QString& t : texts)
            EXPECT_FALSE(t.contains(QChar(0x2060))) << t.toStdString();
    };
    const QString sendFailed =
        SendDialog::failureText(MidiService::destinationGoneText(QStringLiteral("Module")), 3, 7) + QLatin1Char('\n');
    const MidiService::InputGaps gaps{2, 1};
    const struct {
        const char* box;
        QString text;
        QString explanation;
    } boxes[] = {
        {"a send ended with xruns", sendFailed + SendDialog::xrunsText(7), QString()},
        {"a send ended with late cycles on PipeWire", sendFailed + SendDialog::lateCyclesText(4), QString()},
        {"keep a reception with gaps", ReceiveDialog::keepMissedText(gaps, true, true), QString()},
        {"an explanation naming the option", QStringLiteral("Receive again?"), withOption},
    };
    for (const auto& c : boxes) {
        SCOPED_TRACE(c.box);
        ASSERT_TRUE((c.text + c.explanation).contains(QChar(0x2060)));
        const QStringList texts = spokenTextsOfBox([&](UserPrompts& prompts) {
            prompts.askWithExplanationAndLook(c.text, c.explanation, {QStringLiteral("Cancel")}, PromptLook::caution());
        });
        check(texts, c.explanation.isEmpty() ? QStringList{c.text} : QStringList{c.text, c.explanation});
    }
    {
        SCOPED_TRACE("the receive dialog's status line");
        LoopbackMidi midi;
        midi.untold = true;
        midi.sourceNames = {QStringLiteral("Module")};
        ScriptedPrompts prompts;
        NoHost host;
        ReceiveDialog dialog(midi, prompts, host);
        dialog.show();
        dialog.StartButton->click();
        EXPECT_EQ(dialog.MidiReceiveLogLabel->text(), ReceiveDialog::waitingText() + QLatin1Char(' ') + withOption);
        check(spokenTexts(dialog), {ReceiveDialog::waitingText() + QLatin1Char(' ') + withOption});
        dialog.StopButton->click();
    }
    {
        SCOPED_TRACE("the send dialog's line about PipeWire");
        LoopbackMidi midi;
        midi.untold = true;
        midi.destinationNames = {QStringLiteral("Module")};
        ScriptedPrompts prompts;
        NoHost host;
        SendDialog dialog(midi, prompts, host);
        dialog.show();
        check(spokenTexts(dialog), {SendDialog::untoldLossNote()});
    }
}
