// The reader a file goes to is chosen by its bytes: a file named for a kind
// its bytes are not goes to the reader of what it is, or is refused with a
// message naming it and saying what it is not.

#include "formats/FileKinds.h"

#include "support/BackupBuilders.h"
#include "support/SysexBuilder.h"
#include "support/TextDumpBuilder.h"

#include <gtest/gtest.h>

using FileKinds::Reader;

namespace {

QByteArray td20Dump()
{
    using namespace SysexBuilder;
    return gen2Kit(bytes({0x00, 0x7A}), 0, gen2Image("Dump", 2188))
        + gen2Kit(bytes({0x00, 0x7A}), 1, gen2Image("Dump 2", 2188));
}

QByteArray textDump()
{
    QByteArray text;
    for (int p = 0; p < 13; ++p)
        text += TextDumpBuilder::line(1, p, TextDumpBuilder::block(p, "Texty"));
    return text;
}

} // namespace

TEST(FileKinds, ReaderChosenByTheBytesWhateverTheName)
{
    const QByteArray dump = td20Dump();
    const QByteArray noise = BackupBuilders::pattern(5, 200000);
    const struct {
        const char* name;
        QByteArray bytes;
        Reader reader;
        const char* refusal;
    } cases[] = {
        {"a.td0", dump, Reader::SysEx, ""},
        {"a.TD0", dump, Reader::SysEx, ""},
        {"a.td9", dump, Reader::SysEx, ""},
        {"a.tdm", dump, Reader::SysEx, ""},
        {"a", dump, Reader::SysEx, ""},
        {"a.syx", BackupBuilders::td20(), Reader::Backup, ""},
        {"a.syx", BackupBuilders::td50(), Reader::Backup, ""},
        {"a.syx", BackupBuilders::td9(), Reader::TD9, ""},
        {"a.bin", BackupBuilders::td20exp(), Reader::Backup, ""},
        {"a.td9", BackupBuilders::td20(), Reader::Backup, ""},
        {"a.td0", BackupBuilders::td9(), Reader::TD9, ""},
        {"a.td0", textDump(), Reader::TDM, ""},
        {"a.TDM", textDump(), Reader::TDM, ""},
        {"a.td0", BackupBuilders::td20(), Reader::Backup, ""},
        {"a.td9", BackupBuilders::td9(), Reader::TD9, ""},
        // Cut short, yet of the named kind's shape: its reader says so.
        {"a.td0", BackupBuilders::td20().left(5000), Reader::Backup, ""},
        {"a.td9", BackupBuilders::td9().left(5000), Reader::TD9, ""},
        {"a.td0", noise, Reader::None, "Sorry, a.td0 is not a module backup"},
        {"a.Td0", noise, Reader::None, "Sorry, a.Td0 is not a module backup"},
        {"a.td9", noise, Reader::None, "Sorry, a.td9 is not a TD-9 backup"},
        {"a.tdm", noise, Reader::None, "Sorry, a.tdm is not a TD-8 text dump"},
        {"a.tdm", QByteArray("1,00,x\n"), Reader::None, "Sorry, a.tdm is not a TD-8 text dump"},
        {"a.td0", QByteArray(), Reader::Backup, ""},
        {"a.td0", QByteArray::fromHex("F07E"), Reader::None, "Sorry, a.td0 is not a module backup"},
        {"a.syx", noise, Reader::SysEx, ""},
        {"a.bak", noise, Reader::None, "Sorry, a.bak is not a recognized file type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.bytes.size()));
        const FileKinds::Choice got = FileKinds::readerFor(QLatin1String(c.name), c.bytes);
        EXPECT_EQ(got.reader, c.reader);
        EXPECT_EQ(got.refusal, QLatin1String(c.refusal));
    }
}
