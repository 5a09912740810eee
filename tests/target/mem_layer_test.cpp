// The memory layer against the simulator: map, byte order, verify, blocks,
// fill and the read cache of a running target.
#include <cstring>
#include <vector>

#include "emu_fixture.h"
#include "engine/interpreter.h"
#include "engine/task.h"
#include "target/memory_layer.h"
#include "target/run_control.h"

namespace {

// Lies inside the first RAM range mapped by the tests below (0x80000000 to 0x803FFFFF).
constexpr uint32_t kRam = 0x80002000;
constexpr uint32_t kBootFlash = 0xBFC00000;

using MemLayerTest = EmulatorTest;

// Clearing MemoryMapWords empties the map first, so each call replaces the whole map rather than
// adding to it.
void SetMap(std::initializer_list<MapRange> ranges)
{
    MemoryMapWords = 0;
    for (const MapRange& r : ranges)
        AddMemoryMapRange(r.start, r.end);
}

struct MapCase {
    uint32_t address;
    int result;
};

TEST_F(MemLayerTest, CheckMemoryMapCountsItsRanges)
{
    MemoryMapWords = 0;
    // With no ranges, every address counts as mapped.
    EXPECT_EQ(CheckMemoryMap(0x12345678), 1) << "an empty map maps everything";

    // Range ends are inclusive, so {0, 0} covers exactly byte 0.
    SetMap({{0, 0}});   // MAP 0,0: one byte, not an empty map
    EXPECT_EQ(CheckMemoryMap(0), 1);
    EXPECT_EQ(CheckMemoryMap(1), 0);
    // A miss leaves MemoryMapError at 3, as it does for the unmapped read in the next test.
    EXPECT_EQ(MemoryMapError, 3);

    SetMap({{0x80000000, 0x803FFFFF}, {0xBFC00000, 0xBFFFFFFF}});
    const MapCase cases[] = {
        {0x80000000, 1}, {0x803FFFFF, 1}, {0x80400000, 0}, {0xBFC00000, 3}, {0xFFFFFFFF, 0},
    };
    for (const MapCase& c : cases)
        EXPECT_EQ(CheckMemoryMap(c.address), c.result) << std::hex << c.address;
}

TEST_F(MemLayerTest, UnmappedItemsReadAsOnesAndAreNotWritten)
{
    SetMap({{0x80000000, 0x803FFFFF}});
    WriteTargetWord(0x803FFFFC, 0x11223344);
    // Unmapped reads return all ones at the width asked for: 0xFF, 0xFFFF or 0xFFFFFFFF.
    EXPECT_EQ(ReadTargetByte(0x80400000), 0xFF);
    EXPECT_EQ(ReadTargetHalf(0x80400000), 0xFFFF);
    EXPECT_EQ(ReadTargetWord(0x80400000), 0xFFFFFFFFu);
    EXPECT_EQ(MemoryMapError, 3);
    EXPECT_EQ(WriteTargetByte(0x80400000, 1), 1);
    // The last mapped word is unchanged, so the refused write next to it touched nothing.
    EXPECT_EQ(ReadTargetWord(0x803FFFFC), 0x11223344u);
}

// The checked read tells the values it could not read from the real ones:
// outside the map, where no device answers, and a running target's
// placeholders.
TEST_F(MemLayerTest, CheckedItemsTellWhatCouldNotBeRead)
{
    SetMap({{0x80000000, 0x803FFFFF}, {0x90000000, 0x9000FFFF}});
    // All ones in RAM make a real read equal in value to a placeholder, so only the result code
    // tells them apart.
    ASSERT_EQ(WriteTargetWord(kRam, 0xFFFFFFFF), 0);
    struct ReadCase {
        uint32_t address;
        int width;
        int result;
    };
    const ReadCase cases[] = {
        {kRam, 4, 0}, {kRam + 3, 1, 0}, {0x80400000, 4, 1}, {0x80400000, 1, 1}, {0x90000000, 2, 1},
    };
    for (const ReadCase& c : cases) {
        uint32_t value = 0;
        EXPECT_EQ(TryReadTargetItem(c.address, c.width, &value), c.result) << std::hex << c.address;
        if (c.result == 0) {
            EXPECT_EQ(value, c.width == 4 ? 0xFFFFFFFFu : 0xFFu) << std::hex << c.address;
        }
    }
    // A running target read outside the engine task gives a placeholder even for mapped RAM.
    RunState = 1;   // outside the engine task: a placeholder
    uint32_t value = 0;
    EXPECT_EQ(TryReadTargetItem(kRam, 4, &value), 1);
    RunState = 0;
}

TEST_F(MemLayerTest, WordAndHalfPutTheirBytesInTargetOrder)
{
    // The word read back is the same in both byte orders. Only the byte at the lowest address
    // shows the order: 0x78 for little-endian, 0x12 for big-endian.
    for (uint32_t little : {0u, 1u}) {
        TargetLittleEndian = little;
        ASSERT_EQ(WriteTargetWord(kRam, 0x12345678), 0);
        EXPECT_EQ(ReadTargetByte(kRam), little ? 0x78 : 0x12);
        EXPECT_EQ(ReadTargetWord(kRam), 0x12345678u);
        ASSERT_EQ(WriteTargetHalf(kRam + 4, 0x1234), 0);
        EXPECT_EQ(ReadTargetByte(kRam + 4), little ? 0x34 : 0x12);
        EXPECT_EQ(ReadTargetHalf(kRam + 4), 0x1234);
    }
}

TEST_F(MemLayerTest, VerifyFailsOnMismatchRefusalAndUnmappedAddress)
{
    // A matching read-back leaves EngineErrorWord at 0.
    WriteWordVerify(kRam, 0xCAFEF00D);
    EXPECT_EQ(EngineErrorWord, 0);

    // The boot flash keeps its contents when written like RAM.
    uint8_t before = ReadTargetByte(kBootFlash);
    // Writing the complement guarantees a different byte, so the flash keeping its content makes
    // the verify fail.
    WriteByteVerify(kBootFlash, static_cast<uint8_t>(~before));
    EXPECT_EQ(EngineErrorWord, 1);

    EngineErrorWord = 0;
    SetMap({{0x80000000, 0x803FFFFF}});
    // The unmapped read-back gives 0xFF, which equals the value written, yet the verify still
    // fails because the write was refused.
    WriteByteVerify(0x90000000, 0xFF);   // reads back as 0xFF, but was never written
    EXPECT_EQ(EngineErrorWord, 1);
}

TEST_F(MemLayerTest, BlocksRoundTripAndStopWhenCancelled)
{
    // 3000 bytes starting at kRam + 3, so the block begins off a word boundary. Each byte is i * 7
    // cut to 8 bits.
    std::vector<uint8_t> data(3000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7);
    WriteTargetBlock(data.data(), kRam + 3, static_cast<uint16_t>(data.size()));
    std::vector<uint8_t> back(data.size());
    EXPECT_EQ(MemReadBlock(back.data(), kRam + 3, static_cast<uint16_t>(back.size())), 0);
    EXPECT_EQ(back, data);

    // With the cancel flag set, both block calls return 1. The read leaves the buffer at 0xAA, and
    // the target byte checked afterwards still holds data[0].
    TransferCancelFlag = 1;
    std::vector<uint8_t> untouched(16, 0xAA);
    EXPECT_EQ(MemReadBlock(untouched.data(), kRam + 3, 16), 1);
    EXPECT_EQ(untouched, std::vector<uint8_t>(16, 0xAA));
    EXPECT_EQ(MemWriteBlock(untouched.data(), kRam + 3, 16), 1);
    TransferCancelFlag = 0;
    EXPECT_EQ(ReadTargetByte(kRam + 3), data[0]);
}

// From the cases below, sizeCode is 0 for bytes, 1 for halfwords and 2 for words. expected
// includes one byte past the fill, which must stay 0.
struct FillCase {
    const char* name;
    uint32_t length;
    std::vector<uint32_t> values;
    int sizeCode;
    uint32_t little;
    std::vector<uint8_t> expected;   // the first bytes of the range
};

TEST_F(MemLayerTest, FillLaysThePatternOutInTargetOrder)
{
    // In the first case, 10 bytes of three words stop after 0x99 0xAA, inside the third word. In
    // the last, the byte size writes only 0xA5, the low byte of 0x1A5.
    const FillCase cases[] = {
        {"three words cut to 10 bytes",
         10,
         {0x11223344, 0x55667788, 0x99AABBCC},
         2,
         0,
         {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0x00}},
        {"halfwords, little-endian", 6, {0x1234, 0xABCD}, 1, 1, {0x34, 0x12, 0xCD, 0xAB, 0x34, 0x12, 0x00}},
        {"one word, big-endian", 8, {0xDEADBEEF}, 2, 0, {0xDE, 0xAD, 0xBE, 0xEF, 0xDE, 0xAD, 0xBE, 0xEF, 0x00}},
        {"one byte", 3, {0x1A5}, 0, 0, {0xA5, 0xA5, 0xA5, 0x00}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        TargetLittleEndian = c.little;
        // Zeroing 32 bytes first makes the byte just past each fill read 0.
        std::vector<uint8_t> zeros(32, 0);
        WriteTargetBlock(zeros.data(), kRam, 32);
        ASSERT_EQ(MemFill(kRam, c.length, static_cast<uint32_t>(c.values.size()), c.values.data(), c.sizeCode), 0);
        std::vector<uint8_t> got(c.expected.size());
        ReadTargetBlock(got.data(), kRam, static_cast<uint16_t>(got.size()));
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(MemLayerTest, FillOverManyPiecesAndAFailedFill)
{
    const uint32_t value = 0x5A;
    // 70000 is more than a 16-bit count holds. The last byte, kRam + 69999, is filled, and the
    // next one is not.
    ASSERT_EQ(MemFill(kRam, 70000, 1, &value, 0), 0);
    EXPECT_EQ(ReadTargetByte(kRam + 69999), 0x5A);
    EXPECT_NE(ReadTargetByte(kRam + 70000), 0x5A);

    // The fill returns 1 and leaves ZXE_ERR_BUS in EngineErrorWord.
    EXPECT_EQ(MemFill(0x90000000, 16, 1, &value, 0), 1);
    EXPECT_EQ(EngineErrorWord, ZXE_ERR_BUS);
}

// A running target, read from outside the engine task: only the real-time
// window can be read; elsewhere the bytes are placeholders, never cached.
TEST_F(MemLayerTest, RunningTargetOutsideTheTaskGivesPlaceholdersThatAreNotKept)
{
    ASSERT_EQ(EngineInTaskFlag, 0u);
    WriteTargetByte(kRam + 5, 0x42);
    // The counting reader records each library read, so the test can show that the placeholder
    // never reached the emulator.
    ZxeLibrary.ReadMemory = CountingReadMemory;
    RunState = 1;
    EXPECT_EQ(ReadTargetByte(kRam + 5), 0xFF);
    EXPECT_EQ(ReadMemoryCalls, 0);
    // The cache base stays at 0xFFFFFFFF, so no line was kept. Once the target is stopped, the
    // real 0x42 is read.
    EXPECT_EQ(TargetReadCache.base, 0xFFFFFFFFu);
    RunState = 0;
    EXPECT_EQ(ReadTargetByte(kRam + 5), 0x42);
}

TEST_F(MemLayerTest, RunningTargetReadsTheWindowThroughTheLineCache)
{
    // The window lies at virtual address 0: after reset the CPU runs with
    // ERL set, so the low addresses reach RAM untranslated.
    const uint8_t bytes[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    WriteTargetBlock(bytes, 0x100, 16);
    ASSERT_EQ(EngineErrorWord, 0) << "the window is not readable on this board";
    ZxeLibrary.ReadMemory = CountingReadMemory;
    RunState = 1;
    // The first read loads a line whose base is 0x100. The following byte reads from 0x106 to
    // 0x10F and the word at 0x104 are all served from that line, hence a single library call.
    EXPECT_EQ(ReadTargetByte(0x105), 5);
    EXPECT_EQ(TargetReadCache.base, 0x100u);
    for (uint32_t a = 0x106; a <= 0x10F; ++a)
        EXPECT_EQ(ReadTargetByte(a), a - 0x100);
    // The bytes 4, 5, 6, 7 form the word with the lowest address as the most significant byte.
    EXPECT_EQ(ReadTargetWord(0x104), 0x04050607u);
    EXPECT_EQ(ReadMemoryCalls, 1);
    RunState = 0;
}

}   // namespace
