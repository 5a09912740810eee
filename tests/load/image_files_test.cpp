// RD and WR against the binutils: S-records that objcopy writes of the
// sample read into the same target bytes as the ELF load, ranges written
// with WR read back by objcopy, raw files both ways, and damaged records
// refused with nothing written from them on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "load/load_fixture.h"
#include "resources/message_ids.h"
#include "target/emulator_calls.h"
#include "target/flash_buffer.h"
#include "target/memory_layer.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using ByteList = std::vector<uint8_t>;

// Every test that places data at a fixed address uses this RAM base; FillRam always starts its
// fill here.
constexpr uint32_t kRam = 0x80000000;
// FillRam writes this byte, so any byte still equal to it after a load was never written by that
// load.
constexpr uint8_t kFill = 0xA5;

// One line of readelf's section table cut down to what SectionBytes needs: the load address and
// the byte count.
struct SectionSpan {
    std::string name;
    uint32_t address, size;
};

class ImageFileTest : public LoadSession {
protected:
    static std::string Here(const std::string& name) { return (std::filesystem::current_path() / name).string(); }

    // Returns count bytes following i*3+1 truncated to 8 bits, e.g. 0x01, 0x04, 0x07, so
    // neighbouring bytes differ and a shifted or missing byte shows up.
    static ByteList Counting(uint32_t count)
    {
        ByteList bytes(count);
        for (uint32_t i = 0; i < count; ++i)
            bytes[i] = static_cast<uint8_t>(i * 3 + 1);
        return bytes;
    }

    static std::string Hex(uint32_t value)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%08X", value);
        return text;
    }

    // Reads in chunks of at most 1024 bytes because ReadTargetBlock takes a 16-bit count; 0x1628
    // bytes, for example, take five full chunks and one of 552.
    static ByteList Memory(uint32_t address, uint32_t count)
    {
        ByteList bytes(count);
        for (uint32_t done = 0; done < count; done += 1024) {
            auto n = static_cast<uint16_t>(std::min<uint32_t>(1024, count - done));
            ReadTargetBlock(bytes.data() + done, address + done, n);
        }
        return bytes;
    }

    static ByteList FileBytes(const std::string& file)
    {
        std::vector<char> b = LoadSession::Bytes(file);
        return {b.begin(), b.end()};
    }

    static void WriteFile(const std::string& file, const std::string& text)
    {
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string Text(const std::string& file)
    {
        std::vector<char> b = LoadSession::Bytes(file);
        return {b.begin(), b.end()};
    }
    // Splits the file into lines and cuts each at its first carriage return, so CRLF records
    // compare equal to their bare text.
    static std::vector<std::string> Records(const std::string& file)
    {
        std::vector<std::string> lines;
        std::istringstream in(Text(file));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line.substr(0, line.find('\r')));
        return lines;
    }

    // Record n of the file, "" when it has no such record.
    static std::string RecordAt(const std::string& file, std::size_t n)
    {
        std::vector<std::string> lines = Records(file);
        return n < lines.size() ? lines[n] : "";
    }

    // The sample's loadable sections with contents (readelf -S).
    static std::vector<SectionSpan> LoadedSections(const std::string& file)
    {
        std::vector<SectionSpan> sections;
        // readelf -SW prints each section on one line after a bracketed index; the words after the
        // closing bracket are read as name, type, address, offset, size, entry size and flags.
        // Only allocated PROGBITS sections are kept, so sections without file contents, such as
        // NOBITS, are skipped.
        for (const std::string& line : Tool("readelf", {"-SW", file})) {
            std::size_t close = line.find(']');
            if (line.find('[') == std::string::npos || close == std::string::npos)
                continue;
            std::istringstream in(line.substr(close + 1));
            std::string name, type, address, offset, size, entry, flags;
            if ((in >> name >> type >> address >> offset >> size >> entry >> flags) && type == "PROGBITS" &&
                flags.find('A') != std::string::npos)
                sections.push_back({name, static_cast<uint32_t>(std::stoul(address, nullptr, 16)),
                                    static_cast<uint32_t>(std::stoul(size, nullptr, 16))});
        }
        return sections;
    }

    // The bytes of every loaded section as target memory holds them.
    static std::vector<ByteList> SectionBytes(const std::vector<SectionSpan>& sections)
    {
        std::vector<ByteList> bytes;
        for (const SectionSpan& s : sections)
            bytes.push_back(Memory(s.address, s.size));
        return bytes;
    }

    // Fills from kRam to kRam + length - 1, so length must be at least 1.
    void FillRam(uint32_t length) { Run("F 80000000," + Hex(kRam + length - 1) + ",A5"); }

    static std::string Complete(uint32_t start, uint32_t end)
    {
        char text[40];
        // The progress text starts with a carriage return, so matching it also checks that the
        // line is overwritten in place.
        std::snprintf(text, sizeof text, "\rComplete: %08X-%08X", start, end);
        return text;
    }
};

TEST_F(ImageFileTest, ObjcopyRecordsOfTheSampleReadAsItsElfLoad)
{
    const std::vector<SectionSpan> sections = LoadedSections(Dry());
    ASSERT_GE(sections.size(), 3u);
    const SectionSpan& last = sections.back();
    // The fill reaches from kRam to the end of the last section that readelf lists.
    const uint32_t span = last.address + last.size - kRam;
    // Filling before each load makes both loads start from the same memory, so equal results show
    // that RD wrote every byte the ELF load wrote.
    FillRam(span);
    Run("L " + Dry());
    const std::vector<ByteList> loaded = SectionBytes(sections);
    const std::string dumpAfterLoad = Run("D 80000000,8000001F");

    const std::string records = Here("dry.s");
    Tool("objcopy", {"-O", "srec", Dry(), records});
    // The fill is refreshed so bytes left over from the ELF load cannot make the RD result match.
    FillRam(span);
    const std::string out = Run("RD " + records);
    EXPECT_THAT(out, HasSubstr("Read " + records + "\n"));
    EXPECT_THAT(out, HasSubstr(Complete(kRam, last.address + last.size - 1)));
    EXPECT_EQ(SectionBytes(sections), loaded);
    EXPECT_EQ(Run("D 80000000,8000001F"), dumpAfterLoad);
}

// objcopy writes S1 records (and S9) below 64 KB, S2 (and S8) below 16 MB;
// the offset moves them to the program's place.
TEST_F(ImageFileTest, S1AndS2RecordsReadAtTheirOffset)
{
    const std::string text = Here("text.bin");
    Tool("objcopy", {"-O", "binary", "-j", ".text", Dry(), text});
    const ByteList code = FileBytes(text);
    ASSERT_GT(code.size(), 0x1000u);
    for (const auto& [base, type] : {std::pair<uint32_t, std::string>{0x100, "S1"}, {0x20000, "S2"}}) {
        SCOPED_TRACE(type);
        const std::string records = Here("text" + type + ".s");
        Tool("objcopy", {"-I", "binary", "-O", "srec", "--change-addresses", std::to_string(base), text, records});
        // Record 0 is objcopy's header, and record 1 is the first data record, whose type shows
        // the address width: 0x100 fits in 16 bits, giving S1, and 0x20000 fits in 24 bits, giving
        // S2.
        ASSERT_EQ(RecordAt(records, 1).substr(0, 2), type);
        FillRam(static_cast<uint32_t>(code.size()));
        // The offset kRam - base is added to each record's address, so data that objcopy placed at
        // base + i lands at kRam + i.
        EXPECT_THAT(Run("RD " + records + "," + Hex(kRam - base)),
                    HasSubstr(Complete(kRam, kRam + static_cast<uint32_t>(code.size()) - 1)));
        EXPECT_EQ(Memory(kRam, static_cast<uint32_t>(code.size())), code);
    }
}

TEST_F(ImageFileTest, WrittenRecordsReadBackWithObjcopy)
{
    Run("L " + Dry());
    // The range covers 0x1628 bytes.
    const uint32_t end = kRam + 0x1627;
    const std::string records = Here("out.s");
    EXPECT_THAT(Run("WR " + records + ",80000000," + Hex(end)), HasSubstr(Complete(kRam, end)));
    const std::string binary = Here("out.bin");
    Tool("objcopy", {"-I", "srec", "-O", "binary", records, binary});
    EXPECT_EQ(FileBytes(binary), Memory(kRam, end - kRam + 1));

    // Records of 32 bytes, the last with what is left; an S7 end.
    const std::vector<std::string> lines = Records(records);
    // 0x1628 bytes make 177 full records of 32 and one of 8, plus the S7 line, for 179 lines.
    ASSERT_EQ(lines.size(), (end - kRam + 1 + 31) / 32 + 1);
    // A full record's count is 0x25, which is 4 address bytes, 32 data bytes and 1 checksum byte.
    EXPECT_EQ(lines[0].substr(0, 12), "S32580000000");
    // The last record holds the 8 bytes from 80001620 to 80001627, so its count is 4 + 8 + 1 =
    // 0x0D.
    EXPECT_EQ(lines[lines.size() - 2].substr(0, 12), "S30D80001620");
    EXPECT_EQ(lines.back(), "S70500000000FA");
}

TEST_F(ImageFileTest, AnOffsetMakesWrAndRdInverse)
{
    ByteList data = Counting(0x40);
    WriteTargetBlock(data.data(), 0x80001100, 0x40);
    const std::string records = Here("offset.s");
    Run("WR " + records + ",80001100,8000113F,80001000");
    // The WR offset is subtracted from each address, so 80001100 - 80001000 is written as
    // 00000100, and RD with the same offset adds it back.
    EXPECT_EQ(RecordAt(records, 0).substr(0, 12), "S32500000100");
    FillRam(0x2000);
    EXPECT_THAT(Run("RD " + records + ",80001000"), HasSubstr(Complete(0x80001100, 0x8000113F)));
    EXPECT_EQ(Memory(0x80001100, 0x40), data);

    // Two bytes: the record is as short as its data.
    Run("WR " + records + ",80001100,80001101");
    // Counting gives the data bytes 01 and 04. The count is 4 + 2 + 1 = 07, and the checksum is
    // the ones' complement of the low byte of 07+80+00+11+00+01+04 = 0x9D, which is 0x62.
    EXPECT_EQ(RecordAt(records, 0), "S30780001100010462");
}

TEST_F(ImageFileTest, RawFilesBothWays)
{
    ByteList data = Counting(0x300);
    WriteTargetBlock(data.data(), kRam, 0x300);
    const std::string raw = Here("image.bin");
    EXPECT_THAT(Run("WR " + raw + ",80000000,800002FF"), HasSubstr(Complete(kRam, 0x800002FF)));
    EXPECT_EQ(FileBytes(raw), data);
    // A raw file carries no addresses, so RD without an address is refused with the format
    // message.
    EXPECT_THAT(Run("RD " + raw), HasSubstr(Message(kMessageBadFormat))) << "a raw file needs its address";
    // Clearing here makes the refresh count below measure only the successful read.
    ui_.ClearRequests();
    EXPECT_THAT(Run("RD " + raw + ",80010000"), HasSubstr(Complete(0x80010000, 0x800102FF)));
    EXPECT_EQ(Memory(0x80010000, 0x300), data);
    EXPECT_EQ(ui_.CountRequests(RequestRefresh), 1) << "the data windows show what was read";
}

TEST_F(ImageFileTest, RecordsAreKnownByTheirLinesAndTheNameIsOpenedAsTyped)
{
    // A .txt name is still read as records, so the kind of file is decided by its lines. The
    // record address 8000 plus the offset 80000000 gives 80008000, and the last record's data ends
    // at 80008005.
    WriteFile(Here("records.txt"), "S00600004844521B\r\nS1058000112247\r\nS10580043344FF\r\nS9030000FC\r\n");
    EXPECT_THAT(Run("RD " + Here("records.txt") + ",80000000"), HasSubstr(Complete(0x80008000, 0x80008005)));
    EXPECT_EQ(Memory(0x80008000, 2), (ByteList{0x11, 0x22}));

    // Two files whose names differ only in case: the one typed is read.
    WriteFile(Here("img.s"), "S1040000AA51\r\nS9030000FC\r\n");
    // Both files can exist only where names are case-sensitive; each read must open the exact
    // spelling given.
    WriteFile(Here("IMG.S"), "S1040000BB40\r\nS9030000FC\r\n");
    Run("RD " + Here("img.s") + ",80000000");
    EXPECT_EQ(Memory(kRam, 1), ByteList{0xAA});
    Run("RD " + Here("IMG.S") + ",80000000");
    EXPECT_EQ(Memory(kRam, 1), ByteList{0xBB});
}

// Esc while a transfer runs: it stops, says so, and what was moved stays.
TEST_F(ImageFileTest, EscStopsATransfer)
{
    const std::string raw = Here("big.bin");
    WriteFile(raw, std::string(0x8000, 'x'));
    FillRam(0x8000);
    // Marks the current end of the scroll-back ring, so TextSince returns only this command's
    // output.
    const std::uint8_t* mark = ScrollBackRing.end;
    // The command is typed key by key instead of run with Run, so the beforeResume hook can act
    // while the transfer is going on.
    for (char c : "RD " + raw + ",80000000")
        ui_.TypeChar(c);
    int resumes = 0;
    ui_.beforeResume = [&resumes] {
        // On the tenth resume, Esc (27) is put into the input mailbox, and time is moved on so the
        // key poll notices it before the transfer finishes.
        if (++resumes == 10) {
            EngineInputMailbox.character = 27;
            UiDouble::AdvanceTime(1000);   // the key poll looks at the mailbox again
        }
    };
    ui_.TypeChar('\r');
    // The hook captures a local by reference, so it is cleared before that local goes out of
    // scope.
    ui_.beforeResume = nullptr;
    const std::string out = TextSince(mark);
    EXPECT_THAT(out, HasSubstr("\rCancel                         "));
    EXPECT_THAT(out, Not(HasSubstr("Complete")));
    const ByteList moved = Memory(kRam, 0x8000);
    EXPECT_EQ(moved.front(), 'x');
    // The first byte came from the file while the last still holds the fill, so the transfer
    // stopped part way through.
    EXPECT_EQ(moved.back(), kFill) << "the rest was not read";
    EXPECT_EQ(TransferCancelFlag, 0) << "the next transfer is not cancelled";
}

struct DamageCase {
    const char* name;
    // The text of the third record; it is empty for the case that ends the file early.
    std::string thirdRecord;   // after two good records of 4 bytes at 80004000 and 80004004
    unsigned message;
};

TEST_F(ImageFileTest, DamagedRecordsAreRefusedAndNothingFromThemOnIsWritten)
{
    // Two records that are correct, holding 11..44 at 80004000 and 55..88 at 80004004.
    const std::string good = "S30980004000112233448C\r\nS309800040045566778878\r\n";
    const std::string after = "S3098000400C0102030420\r\nS70500000000FA\r\n";
    const DamageCase cases[] = {
        {"bad checksum", "S30980004008AABBCCDD21\r\n", kMessageChecksum},
        // "0G" read as if G were a digit gives 10, which the checksum takes.
        {"bad digit", "S30980004008AABBCC0GED\r\n", kMessageChecksum},
        {"short line", "S30980004008AABB\r\n", kMessageChecksum},
        {"S4 is no record", "S40980004008000000002E\r\n", kMessageChecksum},
        {"count below the address", "S30380004000\r\n", kMessageChecksum},
        {"no end record", "", kMessageBadFileFormat},
        {"lower-case marker", "s30980004008AABBCCDD20\r\n", kMessageBadFileFormat},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        FillRam(0x5000);
        const std::string file = Here("damaged.s");
        // For the bad-file-format cases, the trailing good record and the S7 end are left off, so
        // the "no end record" file stops right after the good records.
        WriteFile(file, good + c.thirdRecord + (c.message == kMessageBadFileFormat ? "" : after));
        const std::string out = Run("RD " + file);
        EXPECT_THAT(out, HasSubstr(Message(c.message)));
        EXPECT_THAT(out, Not(HasSubstr("Complete")));
        // Records before the damaged one are written.
        EXPECT_EQ(Memory(0x80004000, 8), (ByteList{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}));
        // Nothing from the damaged record on is written, including the good record at 8000400C
        // that follows it, so 80004008..8000400F keep the fill.
        EXPECT_EQ(Memory(0x80004008, 8), ByteList(8, kFill));
    }
}

struct WrRefusal {
    std::string arguments;
    unsigned message;
};

TEST_F(ImageFileTest, WrRefusalsSayWhy)
{
    const std::string file = Here("refused.s");
    const WrRefusal cases[] = {
        {file + ",80000010,8000000F", kMessageBadWriteFormat},
        {file + ",80000100,80000100", kMessageBadWriteFormat},   // start must be below end
        {file + ",80000000", kMessageBadWriteFormat},
        {file + ",80000000,8000000F,0,1", kMessageBadWriteFormat},
        {file + ",80000000,8000000F junk", kMessageBadWriteFormat},
        {",80000000,8000000F", kMessageBadWriteFormat},
        {Here("no-such-dir/x.s") + ",80000000,8000000F", kMessageCannotCreate},
        {std::string(300, 'x') + ".s,80000000,8000000F", kMessageLineTooLong},   // longer than a command line
    };
    for (const WrRefusal& c : cases) {
        SCOPED_TRACE(c.arguments.substr(0, 60));
        EXPECT_THAT(Run("WR " + c.arguments), HasSubstr(Message(c.message)));
    }
    // None of the refused commands may create the output file, including the ones whose file name
    // is valid.
    EXPECT_FALSE(std::filesystem::exists(file));
}

// The whole 4 GB space is one range that does not wrap: WR goes on until
// the target stops answering.
int ReadsLeft = 0;
// Takes the place of the library's memory read: the first ReadsLeft calls go through, and every
// later call returns a bus error.
int FailAfterSomeReads(EmulatorHandle handle, const ZxeMemAddress* address, uint32_t* count, void* buffer)
{
    return --ReadsLeft < 0 ? ZXE_ERR_BUS : ZxeReadMemory(handle, address, count, buffer);
}

TEST_F(ImageFileTest, TheWholeAddressSpaceIsOneRange)
{
    // An empty memory map is taken as every address mapped, so WR is stopped only by the failing
    // reads.
    const uint32_t savedWords = MemoryMapWords;
    MemoryMapWords = 0;   // every address mapped
    ReadsLeft = 3;
    ZxeLibrary.ReadMemory = FailAfterSomeReads;
    const std::string raw = Here("all.bin");
    // The range 0..FFFFFFFF is 2^32 bytes, which does not fit in 32 bits; it must still be taken
    // as one range and not wrap to an empty or short one.
    const std::string out = Run("WR " + raw + ",0,FFFFFFFF");
    // Both globals are restored before any check, so a failing expectation cannot leave them
    // changed for later tests.
    ZxeLibrary = ZxeLibraryDefaults();
    MemoryMapWords = savedWords;
    EXPECT_THAT(out, HasSubstr(Message(kMessageMapError)));
    // Three reads succeeded before the bus error, and 512 bytes from each reached the file.
    EXPECT_EQ(FileBytes(raw).size(), 3u * 512);
}

// RAM ends at 80FFFFFF: a block that runs past it is not written, and the
// read ends with the map error at the first address outside.
struct PastTheMapCase {
    const char* name;
    std::string file, contents, arguments;
    // The first block that runs past 80FFFFFF. For the raw case, 1000 bytes from 80FFFD00 in
    // 512-byte steps: 80FFFD00..80FFFEFF is written, while the remaining 488 bytes from 80FFFF00
    // would end at 810000E7, so that block is refused.
    uint32_t refused;   // the first address of the block not written
};

TEST_F(ImageFileTest, AReadPastTheEndOfTheMapEndsWithTheFailingAddress)
{
    const PastTheMapCase cases[] = {
        {"records", "straddle.s",
         "S30D80FFFFF411223344556677881C\r\nS31580FFFFFCC631DED74066CE093166B7B83BAF6024D3\r\nS70500000000FA\r\n", "",
         0x80FFFFFC},
        {"raw", "img.bin", std::string(1000, 'r'), ",80FFFD00", 0x80FFFF00},
    };
    for (const PastTheMapCase& c : cases) {
        SCOPED_TRACE(c.name);
        Run("F 80FFF000,80FFFFFF,A5");
        WriteFile(Here(c.file), c.contents);
        const std::string out = Run("RD " + Here(c.file) + c.arguments);
        // The error line is expected to give 81000000, the first address past the map, not the
        // start of the refused block.
        EXPECT_THAT(out, HasSubstr("\n81000000 " + Message(kMessageMapError)));
        EXPECT_THAT(out, Not(HasSubstr("Complete")));
        EXPECT_EQ(Memory(c.refused, 0x81000000 - c.refused), ByteList(0x81000000 - c.refused, kFill));
        // The bytes just before the refused block differ from the fill, so the blocks ahead of it
        // were written.
        EXPECT_NE(Memory(c.refused - 4, 4), ByteList(4, kFill)) << "the blocks before it were written";
    }
}

TEST_F(ImageFileTest, AFileWithoutDataSaysThatNothingWasRead)
{
    WriteFile(Here("empty.bin"), "");
    // A header and an end record with no data records must give the same "nothing read" result as
    // an empty raw file.
    WriteFile(Here("header.s"), "S00600004844521B\r\nS9030000FC\r\n");
    for (const std::string& arguments : {Here("empty.bin") + ",80100000", Here("header.s")}) {
        SCOPED_TRACE(arguments);
        const std::string out = Run("RD " + arguments);
        EXPECT_THAT(out, HasSubstr(Message(kMessageNothingRead)));
        EXPECT_THAT(out, Not(HasSubstr("Complete")));
    }
}

TEST_F(ImageFileTest, RecordsIntoTheFlashAreaAreProgrammedWhenRdEnds)
{
    WriteFile(Here("boot.s"), "S309BFC01FFC11223344B2\r\nS309BFC02000556677889D\r\nS70500000000FA\r\n");
    EXPECT_THAT(Run("RD " + Here("boot.s")), HasSubstr(Complete(0xBFC01FFC, 0xBFC02003)));
    ByteList onFlash(8);
    EmuReadBlock(onFlash.data(), 0xBFC01FFC, 8);
    EXPECT_EQ(onFlash, (ByteList{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}));
    // Flash is expected to be programmed when RD ends, so no sector is left dirty and EmuReadBlock
    // finds the bytes on the board.
    EXPECT_EQ(AnyDirtyFlashSector(), 0);
}

}   // namespace
