// Assembling SysEx messages from MIDI input in packets of any size.
#include "midi/core/SysexAssembler.h"
#include "formats/BulkDumpReader.h"
#include "formats/ModuleSettings.h"
#include "library/KitRowModel.h"
#include "support/ScriptedPrompts.h"
#include "support/SysexBuilder.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using SysexBuilder::bytes;

namespace {

// Feeds the packets in order to one assembler, so a message left open by one packet can go on in
// the next. The messages of all calls gather in the same Output. finish() is not called, so a
// message still open after the last packet is missing from the result.
QList<QByteArray> assemble(const QList<QByteArray>& packets)
{
    SysexAssembler a;
    SysexAssembler::Output out;
    for (const QByteArray& p : packets)
        a.feed(p, out);
    return out.messages;
}

TEST(SysexAssembler, WhatOnePacketGives)
{
    struct Case { const char* what; QByteArray in; QList<QByteArray> out; };
    // Each input goes to a new assembler as a single packet. In F0 1 C0 5 F0 2 F7, the C0 ends the
    // first message, which comes out as F0 1 without an F7; the 5 then belongs to no message and
    // is lost, and the second F0 opens a new one.
    const Case cases[] = {
        {"one message", bytes({0xF0, 0x41, 0x10, 0x00, 0xF7}), {bytes({0xF0, 0x41, 0x10, 0x00, 0xF7})}},
        {"real-time byte inside is dropped", bytes({0xF0, 1, 0xF8, 2, 0xF7}), {bytes({0xF0, 1, 2, 0xF7})}},
        {"every real-time byte is dropped", bytes({0xFF, 0xF0, 0xFE, 1, 0xFA, 0xF7, 0xFC}), {bytes({0xF0, 1, 0xF7})}},
        // Any other status byte breaks the message off: what came of it is
        // passed on unclosed, for the reader to find damaged as in a file.
        {"status byte inside breaks it off", bytes({0xF0, 1, 0x90, 2, 0xF7}), {bytes({0xF0, 1})}},
        {"system-common status inside breaks it off", bytes({0xF0, 1, 0xF2, 2, 3, 0xF7}), {bytes({0xF0, 1})}},
        {"F4 inside breaks it off", bytes({0xF0, 1, 0xF4, 2, 0xF7}), {bytes({0xF0, 1})}},
        {"the next message after a break arrives", bytes({0xF0, 1, 0xC0, 5, 0xF0, 2, 0xF7}),
         {bytes({0xF0, 1}), bytes({0xF0, 2, 0xF7})}},
        {"a second F0 restarts", bytes({0xF0, 1, 0xF0, 2, 0xF7}), {bytes({0xF0, 1}), bytes({0xF0, 2, 0xF7})}},
        {"shortest message", bytes({0xF0, 0xF7}), {bytes({0xF0, 0xF7})}},
        {"two messages in order", bytes({0xF0, 1, 0xF7, 0xF0, 2, 0xF7}), {bytes({0xF0, 1, 0xF7}), bytes({0xF0, 2, 0xF7})}},
        {"stray F7", bytes({0xF7}), {}},
        {"note on", bytes({0x90, 0x3C, 0x64}), {}},
        {"program change", bytes({0xC0, 0x05}), {}},
        {"data bytes alone", bytes({1, 2, 3}), {}},
        {"unfinished message", bytes({0xF0, 1, 2}), {}},
        {"channel messages around a message",
         bytes({0x90, 0x3C, 0x64, 0xF0, 1, 0xF7, 0xB0, 7, 100, 0xE0, 0, 0x40}), {bytes({0xF0, 1, 0xF7})}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(assemble({c.in}), c.out) << c.what;
}

// A stream with every kind of byte the parser treats on its own.
QByteArray mixedStream()
{
    // Four messages come out: the first loses its F8, the 90 cuts the second down to F0 01, the
    // third loses its FE, and the last is a bare F0 F7. The 05 F7 after the first message, the F1
    // 10 and the final 7F lie outside any message and add nothing.
    return bytes({0x90, 0x3C, 0x64, 0xF8, 0xF0, 0x41, 0x10, 0xF8, 0x00, 0x7A, 0xF7, 0x05, 0xF7, 0xC0, 0x05,
                  0xF0, 0x01, 0x90, 0x02, 0xF0, 0x03, 0x04, 0xFE, 0xF7, 0xF1, 0x10, 0xF0, 0xF7, 0x7F});
}

TEST(SysexAssembler, EverySplitPointGivesTheSameMessages)
{
    const QByteArray stream = mixedStream();
    const QList<QByteArray> whole = assemble({stream});
    // Checked against literal values first, because the splits below are only compared with this
    // result and would agree with a wrong one just as well.
    ASSERT_EQ(whole, (QList<QByteArray>{bytes({0xF0, 0x41, 0x10, 0x00, 0x7A, 0xF7}), bytes({0xF0, 0x01}),
                                        bytes({0xF0, 0x03, 0x04, 0xF7}), bytes({0xF0, 0xF7})}));
    // i and j cut the 29 bytes into three packets, 465 pairs in all. Where i is 0, i equals j or j
    // is 29, a packet is empty, so empty packets must not disturb the state either.
    for (int i = 0; i <= stream.size(); ++i)
        for (int j = i; j <= stream.size(); ++j)
            EXPECT_EQ(assemble({stream.left(i), stream.mid(i, j - i), stream.mid(j)}), whole) << i << "," << j;
    // With one byte per packet, the state has to survive every boundary in the same run, which
    // three packets cannot show.
    QList<QByteArray> single;
    for (const char b : stream)
        single << QByteArray(1, b);
    EXPECT_EQ(assemble(single), whole);
}

TEST(SysexAssembler, DataCountedAfterAStatusIsDroppedWithoutRunningStatus)
{
    SysexAssembler a;
    a.feed(bytes({0x90, 0x3C}));
    // The note-on status 90 expects two data bytes, and 3C is the first of them.
    EXPECT_EQ(a.pendingDataIndex(), 1);
    EXPECT_EQ(a.pendingDataLength(), 2);
    a.feed(bytes({0x64}));
    EXPECT_EQ(a.pendingDataLength(), 0);
    a.feed(bytes({0x3C, 0x64}));   // no running status: nothing more is counted
    // The index stays at 2 from the finished note-on; had the last two bytes been counted, it
    // would have moved on.
    EXPECT_EQ(a.pendingDataIndex(), 2);
    EXPECT_EQ(a.pendingDataLength(), 0);
    EXPECT_FALSE(a.readingSysExData());
}

TEST(SysexAssembler, MessagesBrokenOffByAStatusByteAreCounted)
{
    struct Case {
        const char* what;
        QByteArray in;
        int broken;
        int messages;   // broken ones included, passed on unclosed
    };
    const Case cases[] = {
        {"whole messages", bytes({0xF0, 1, 0xF7, 0xF0, 2, 0xF7}), 0, 2},
        {"a real-time byte breaks nothing", bytes({0xF0, 1, 0xF8, 2, 0xF7}), 0, 1},
        {"a note-on inside", bytes({0xF0, 1, 0x90, 0x24, 0x40, 0xF0, 2, 0xF7}), 1, 2},
        {"the next message's F0", bytes({0xF0, 1, 2, 0xF0, 3, 0xF7}), 1, 2},
        {"an F4 inside", bytes({0xF0, 1, 0xF4, 2, 0xF7}), 1, 1},
        {"a status byte outside a message", bytes({0x90, 0x24, 0x40, 0xF0, 1, 0xF7}), 0, 1},
    };
    for (const Case& c : cases) {
        // A new assembler for each case keeps an open message from leaking into the next one. For
        // the note-on case the fragment F0 1 and the whole F0 2 F7 make two messages, one of them
        // broken.
        const SysexAssembler::Output out = SysexAssembler().feed(c.in);
        EXPECT_EQ(out.broken, c.broken) << c.what;
        EXPECT_EQ(out.messages.size(), c.messages) << c.what;
    }
}

TEST(SysexAssembler, AnOverlongMessageIsDroppedAndTheNextOneArrives)
{
    SysexAssembler a;
    // The F0 and its data fill the cap on their own, so the F7 that comes in the next packet would
    // make the message one byte too long.
    QByteArray big(SysexAssembler::kMaxMessageBytes, '\x01');
    big[0] = char(0xF0);
    SysexAssembler::Output out;
    a.feed(big, out);
    a.feed(bytes({0xF7, 0xF0, 2, 0xF7}), out);
    // Both feeds write to the same Output, so the drop counts once whichever packet triggers it.
    EXPECT_EQ(out.dropped, 1);
    EXPECT_EQ(out.messages, QList<QByteArray>{bytes({0xF0, 2, 0xF7})});

    // One byte below the cap still passes whole.
    QByteArray fits(SysexAssembler::kMaxMessageBytes - 1, '\x01');
    fits[0] = char(0xF0);
    // The added F7 brings the message to exactly kMaxMessageBytes, which is still accepted.
    const SysexAssembler::Output ok = SysexAssembler().feed(fits + bytes({0xF7}));
    ASSERT_EQ(ok.messages.size(), 1);
    EXPECT_EQ(ok.messages[0].size(), SysexAssembler::kMaxMessageBytes);
    EXPECT_EQ(ok.dropped, 0);
}

TEST(SysexAssembler, TheEndOfTheInputPassesOnTheMessageInProgress)
{
    struct Case {
        const char* what;
        QByteArray in;
        QByteArray cut;   // what the end of the input passes on
    };
    const Case cases[] = {
        {"whole messages only", bytes({0xF0, 1, 0xF7}), {}},
        {"a message in progress", bytes({0xF0, 1, 0xF7, 0xF0, 2, 3}), bytes({0xF0, 2, 3})},
        {"real-time bytes inside are dropped", bytes({0xF0, 2, 0xF8, 3, 0xFE}), bytes({0xF0, 2, 3})},
        {"just begun", bytes({0xF0}), bytes({0xF0})},
        {"the one after a broken one", bytes({0xF0, 1, 0x90, 0x24, 0xF0, 2}), bytes({0xF0, 2})},
        {"broken off, nothing in progress", bytes({0xF0, 1, 0x90, 0x24}), {}},
        {"channel data outside a message", bytes({0x90, 0x24}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SysexAssembler a;
        a.feed(c.in);
        // Only the open message comes back here. A fragment broken off earlier, such as F0 1
        // before the 90, already came out of feed(), whose result is not looked at in this test.
        EXPECT_EQ(a.finish(), c.cut);
        // The assembler starts afresh: an F7 now closes nothing.
        EXPECT_FALSE(a.readingSysExData());
        EXPECT_TRUE(a.feed(bytes({5, 0xF7})).messages.isEmpty());
        EXPECT_TRUE(a.finish().isEmpty());
    }
}

// A bulk dump read as the source list reads it, with the module's own kit
// classes: every text shown (without locations: a reception holds only the
// SysEx bytes of what arrived) and the kits loaded.
QPair<QStringList, QList<SysexBuilder::LoadedKit>> readDump(const QByteArray& dump, const QString& module, int answer)
{
    KitRowModel list;
    ScriptedPrompts prompts;
    // The same answer is queued several times because one dump can ask more than once.
    for (int i = 0; i < 5; ++i)
        prompts.answers << answer;
    const auto settings = BulkDump::ReadSettings::forModule(ModuleSettingsTable::forModel(module), module, module);
    BulkDump::loadSysex(dump, settings, list, prompts);
    // Offsets in the file and in the received bytes can differ when bytes were dropped, so they
    // are masked before the texts are compared.
    static const QRegularExpression location(QStringLiteral("location= 0x[0-9A-F]+"));
    for (QString& t : prompts.shown)
        t.replace(location, QStringLiteral("location= ?"));
    return {prompts.shown, SysexBuilder::loadedKits(list, module)};
}

TEST(SysexAssembler, AFileAndAReceptionOfTheSameBytesGiveTheSameKits)
{
    for (const SysexBuilder::DamagedDump& d : SysexBuilder::damagedDumps()) {
        SCOPED_TRACE(d.what);
        // Packets of 100 bytes; the reception ends after the last.
        SysexAssembler a;
        QByteArray received;
        // The last packet may be shorter: 250 bytes go in as 100, 100 and 50. Messages may
        // straddle these boundaries.
        for (qsizetype i = 0; i < d.bytes.size(); i += 100) {
            for (const QByteArray& m : a.feed(d.bytes.mid(i, 100)).messages)
                received += m;
        }
        // Without this, a dump that ends inside a message would lose its tail here while the file
        // still holds it.
        received += a.finish();
        // The kits loaded from a damaged dump can depend on the answer, so both are tried.
        for (const int answer : {0, 1}) {
            SCOPED_TRACE(answer ? "Ignore" : "Skip");
            const auto fromFile = readDump(d.bytes, d.module, answer);
            const auto overMidi = readDump(received, d.module, answer);
            // A reception never holds an F4h message: only what it caused
            // in the file differs.
            if (d.receivedWarning == d.warning && !d.receivedDiffers) {
                EXPECT_EQ(overMidi.first, fromFile.first);
            }
            if (!d.receivedDiffers) {
                EXPECT_EQ(overMidi.second, fromFile.second);
            }
            // Checked for every dump, including those where the reception may differ from the file
            // and the comparisons above are skipped.
            EXPECT_EQ(overMidi.second, d.loaded(answer, true));
        }
    }
}

} // namespace
