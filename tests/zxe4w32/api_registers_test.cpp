// Register, TLB and cache calls through the C API.
#include "zxe4w32/api_fixture.h"

namespace api_test {
namespace {

constexpr uint32_t Cp0(uint32_t n) { return ZXE_REG_CP0 + 2 * n; }

TEST_F(EmulatorTest, RegistersIn32And64Bits)
{
    ASSERT_EQ(ZxeSetReg(h, 2 * a0, 0x80000000), ZXE_OK);
    uint64_t wide = 0;
    ASSERT_EQ(ZxeGetReg64(h, 2 * a0, &wide), ZXE_OK);
    EXPECT_EQ(wide, 0xFFFFFFFF80000000ull);   // a 32-bit write is sign-extended
    ASSERT_EQ(ZxeSetReg64(h, ZXE_REG_HI, 0x89ABCDEF, 0x01234567), ZXE_OK);
    ASSERT_EQ(ZxeGetReg64(h, ZXE_REG_HI, &wide), ZXE_OK);
    EXPECT_EQ(wide, 0x0123456789ABCDEFull);
    EXPECT_EQ(Reg(ZXE_REG_HI), 0x89ABCDEFu);
    ASSERT_EQ(ZxeSetReg(h, 0, 5), ZXE_OK);
    EXPECT_EQ(Reg(0), 0u);                  // R0 stays 0
    EXPECT_EQ(Reg(Cp0(15)), 0x00000C70u);   // PRId
    uint32_t value;
    EXPECT_EQ(ZxeGetReg(h, 3, &value), ZXE_ERR_REGISTER);
    EXPECT_EQ(ZxeGetReg(h, Cp0(31), &value), ZXE_ERR_REGISTER);
}

TEST_F(EmulatorTest, AllRegistersComeInSlotsOfTheRegisterNumber)
{
    ASSERT_EQ(ZxeSetReg64(h, 2 * t1, 0x11111111, 0x22222222), ZXE_OK);
    ASSERT_EQ(ZxeSetReg(h, ZXE_REG_PC, kCode), ZXE_OK);
    ASSERT_EQ(ZxeSetReg64(h, ZXE_REG_LO, 0x33333333, 0), ZXE_OK);
    uint32_t slots[2 * ZXE_REGISTER_SLOTS];
    ASSERT_EQ(ZxeReadAllReg64(h, slots), ZXE_OK);
    EXPECT_EQ(slots[2 * t1], 0x11111111u);
    EXPECT_EQ(slots[2 * t1 + 1], 0x22222222u);
    EXPECT_EQ(slots[2 * 32], kCode);
    EXPECT_EQ(slots[2 * 32 + 1], 0xFFFFFFFFu);
    EXPECT_EQ(slots[2 * 34], 0x33333333u);
    EXPECT_EQ(slots[2 * (35 + 15)], 0x00000C70u);                 // PRId
    EXPECT_EQ(slots[2 * (35 + 12)] & 0x00400004u, 0x00400004u);   // Status BEV and ERL after reset
}

// A kseg2 page mapped through a TLB entry written with the 38-byte record.
TEST_F(EmulatorTest, TlbRecordsMapMemory)
{
    ZxeTlbRecord write{};
    write.index = 5;
    write.count = 1;
    write.direction = 0;
    write.entryIndex = 5;
    write.pageMask = 0x1800;                          // 4 KB pages
    write.entryHi = 0xC0000000;                       // VPN2 of 0xC0000000, ASID 0
    write.entryLo0 = (0x00100000 >> 10) << 6 | 0x7;   // PFN in 1 KB units, D, V, G
    write.entryLo1 = 0x1;                             // odd page invalid, G
    ASSERT_EQ(ZxeSetData(h, &write, sizeof write), ZXE_OK);
    WriteWords(0x80100010, {0x5A5A1234});
    EXPECT_EQ(ReadWord(0xC0000010), 0x5A5A1234u);
    ZxeTlbRecord read{};
    read.index = 5;
    read.count = 1;
    read.direction = 1;
    ASSERT_EQ(ZxeGetData(h, &read, 8), ZXE_OK);
    // Fields of the packed record are compared as copies.
    EXPECT_EQ(uint16_t{read.entryIndex}, 5);
    EXPECT_EQ(uint32_t{read.pageMask}, 0x1800u);
    EXPECT_EQ(uint32_t{read.entryHi}, 0xC0000000u);
    EXPECT_EQ(uint32_t{read.entryLo0}, uint32_t{write.entryLo0});
    ZxeMemAddress odd{4, 0, 0xC0001000};
    uint32_t count = 4, value;
    EXPECT_EQ(ZxeReadMemory(h, &odd, &count, &value), ZXE_ERR_UNMAPPED);
    read.index = 32;
    EXPECT_EQ(ZxeGetData(h, &read, 8), ZXE_ERR_PARAM);
    EXPECT_EQ(ZxeSetData(h, &write, 8), ZXE_ERR_PARAM);
}

TEST_F(EmulatorTest, CacheFlushTakesItsRecord)
{
    ZxeCacheRange range{0x80000000, 0x8000};
    EXPECT_EQ(ZxeSetData2(h, &range, sizeof range), ZXE_OK);
    EXPECT_EQ(ZxeSetData2(h, &range, 4), ZXE_ERR_PARAM);
}

}   // namespace
}   // namespace api_test
