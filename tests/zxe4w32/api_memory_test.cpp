// Memory, fill and I/O area access through the C API.
#include "zxe4w32/api_fixture.h"

namespace api_test {
namespace {

struct AccessCase {
    const char* name;
    uint32_t address;
    uint16_t width;
    int result;
    uint32_t moved;   // bytes done when the call returns
};

class MemoryErrorTest : public EmulatorTest, public ::testing::WithParamInterface<AccessCase> { };

TEST_P(MemoryErrorTest, ReportsTheBoardsAnswer)
{
    const AccessCase& c = GetParam();
    uint8_t bytes[8] = {};
    // The braced order is the access width, a zero field, then the address, as in every
    // ZxeMemAddress of these tests.
    ZxeMemAddress a{c.width, 0, c.address};
    // The count goes in as the bytes wanted and comes back as the bytes done. The ram_end_crossing
    // row shows how: 8 bytes are wanted at 0x80FFFFFC, the first 4 bytes end at 0x81000000, the
    // next unit fails, so 4 comes back with ZXE_ERR_BUS.
    uint32_t count = 8;
    EXPECT_EQ(ZxeReadMemory(h, &a, &count, bytes), c.result);
    EXPECT_EQ(count, c.moved);
    // The read left the count at c.moved, so without this reset the write would ask for 4 bytes,
    // or 0 in the no_device row, instead of 8.
    count = 8;
    int write = ZxeWriteMemory(h, &a, &count, bytes);
    EXPECT_EQ(write, c.result == ZXE_OK ? ZXE_OK : c.result);
}

// The name generator turns each row's name into the test's suffix, so a failure names the address
// case.
INSTANTIATE_TEST_SUITE_P(Addresses, MemoryErrorTest,
                         ::testing::Values(AccessCase{"ram_kseg0", 0x80000100, 4, ZXE_OK, 8},
                                           AccessCase{"ram_kseg1", 0xA0FFFFF8, 8, ZXE_OK, 8},
                                           AccessCase{"ram_end_crossing", 0x80FFFFFC, 4, ZXE_ERR_BUS, 4},
                                           AccessCase{"no_device", 0xA4000000, 4, ZXE_ERR_BUS, 0},
                                           AccessCase{"io_area_end", 0xAB000FFC, 4, ZXE_ERR_BUS, 4},
                                           AccessCase{"kseg2_without_tlb", 0xC0000000, 4, ZXE_ERR_UNMAPPED, 0}),
                         [](const ::testing::TestParamInfo<AccessCase>& info) { return std::string(info.param.name); });

TEST_F(EmulatorTest, BytesMoveInTargetAddressOrder)
{
    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    ZxeMemAddress a{8, 0, kData + 3};   // unaligned start and an odd count
    uint32_t count = sizeof bytes;
    ASSERT_EQ(ZxeWriteMemory(h, &a, &count, bytes), ZXE_OK);
    EXPECT_EQ(count, sizeof bytes);
    // The target is big-endian, so the first source byte lands in the lowest byte of the word at
    // kData. The next four bytes (2, 3, 4, 5) fill the word at kData + 4 as 0x02030405.
    EXPECT_EQ(ReadWord(kData), 0x00000001u);
    EXPECT_EQ(ReadWord(kData + 4), 0x02030405u);
    // Every width returns the same byte sequence, so the width changes only the unit size of the
    // accesses, not the byte order. The count of 9 is not a multiple of widths 2, 4 or 8.
    for (uint16_t width : {1, 2, 4, 8}) {
        uint8_t back[sizeof bytes] = {};
        ZxeMemAddress r{width, 0, kData + 3};
        count = sizeof back;
        ASSERT_EQ(ZxeReadMemory(h, &r, &count, back), ZXE_OK);
        EXPECT_EQ(std::memcmp(back, bytes, sizeof bytes), 0) << width;
    }
    // A width of 3 is not one of 1, 2, 4 or 8, and the call reports ZXE_ERR_PARAM even with a null
    // buffer.
    ZxeMemAddress bad{3, 0, kData};
    EXPECT_EQ(ZxeReadMemory(h, &bad, &count, nullptr), ZXE_ERR_PARAM);
}

TEST_F(EmulatorTest, FillRepeatsThePatternFromTheStart)
{
    const uint8_t pattern[] = {0xA1, 0xB2, 0xC3};
    ZxeMemAddress a{1, 0, kData};
    // The fill count of 10000 is not a multiple of the pattern length 3. The pattern restarts
    // every 3 bytes, so the last byte, at index 9999, is pattern[0].
    ASSERT_EQ(ZxeFillMemory(h, &a, 10000, sizeof pattern, pattern), ZXE_OK);
    std::vector<uint8_t> back(10002);
    ZxeMemAddress r{4, 0, kData};
    uint32_t count = static_cast<uint32_t>(back.size());
    ASSERT_EQ(ZxeReadMemory(h, &r, &count, back.data()), ZXE_OK);
    for (size_t i = 0; i < 10000; ++i)
        ASSERT_EQ(back[i], pattern[i % 3]) << i;
    // The read covers 2 bytes past the fill, and the byte just after the fill is still 0.
    EXPECT_EQ(back[10000], 0);
    // A pattern length of 17 is refused, even for a 4-byte fill.
    EXPECT_EQ(ZxeFillMemory(h, &a, 4, 17, pattern), ZXE_ERR_PARAM);
    ZxeMemAddress none{4, 0, 0xA4000000};
    // Fill reports the same bus error as a read or write where no device answers.
    EXPECT_EQ(ZxeFillMemory(h, &none, 4, 1, pattern), ZXE_ERR_BUS);
}

TEST_F(EmulatorTest, IoAreaRegisters)
{
    // The low byte 0x36 is 54. The session test's byte-order check reads that same byte.
    EXPECT_EQ(ReadWord(0xAB000000), 0x41200036u);   // ID with hardware id 54
    WriteWords(0xAB000010, {0xCAFEF00D});
    EXPECT_EQ(ReadWord(0xAB000010), 0xCAFEF00Du);
    uint8_t byte = 0;
    ZxeMemAddress b{1, 0, 0xAB000011};
    uint32_t count = 1;
    ASSERT_EQ(ZxeReadMemory(h, &b, &count, &byte), ZXE_OK);
    EXPECT_EQ(byte, 0xFE);         // big-endian: the second byte of the word
    WriteWords(0xAB000000, {0});   // read only
    EXPECT_EQ(ReadWord(0xAB000000), 0x41200036u);
    EXPECT_EQ(ReadWord(0xAB000100), 0u);   // reserved
    // The counter follows the CPU.
    LoadProgram({Addiu(t1, zero, 1), Addiu(t1, zero, 2), Addiu(t1, zero, 3)});
    uint32_t before = ReadWord(0xAB000004);
    ASSERT_EQ(ZxeStep(h), ZXE_OK);
    ASSERT_EQ(ZxeStep(h), ZXE_OK);
    // The counter at offset 4 goes up by one for each step.
    EXPECT_EQ(ReadWord(0xAB000004) - before, 2u);
    ASSERT_EQ(ZxeReset(h), ZXE_OK);
    // Reset clears the writable register at offset 0x10 back to 0.
    EXPECT_EQ(ReadWord(0xAB000010), 0u);
}

}   // namespace
}   // namespace api_test
