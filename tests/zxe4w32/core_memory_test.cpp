// Loads and stores: widths and extension, the unaligned word and doubleword
// instructions in both byte orders, address and bus errors, LL/SC.
#include <array>
#include <cstring>

#include "zxe4w32/core_support.h"

namespace core_test {
namespace {

constexpr uint32_t kDataPhys = 0x8000;
constexpr std::array<uint8_t, 8> kPattern = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};

enum Opcode : unsigned {
    kLb = 0x20,
    kLh = 0x21,
    kLwl = 0x22,
    kLw = 0x23,
    kLbu = 0x24,
    kLhu = 0x25,
    kLwr = 0x26,
    kLwu = 0x27,
    kSb = 0x28,
    kSh = 0x29,
    kSwl = 0x2A,
    kSw = 0x2B,
    kSdl = 0x2C,
    kSdr = 0x2D,
    kSwr = 0x2E,
    kLdl = 0x1A,
    kLdr = 0x1B,
    kLl = 0x30,
    kLd = 0x37,
    kSc = 0x38,
    kSd = 0x3F,
};

class MemoryFixture : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        std::memcpy(&bus.ram[kDataPhys], kPattern.data(), kPattern.size());
        m.SetGpr(4, kData);
    }
    // Runs one load or store `opcode rt=2, offset(r4)`.
    RunResult Access(unsigned opcode, int16_t offset, uint64_t reg)
    {
        m.SetGpr(2, reg);
        return RunProgram({op::I(opcode, 4, 2, static_cast<uint16_t>(offset))});
    }
    std::array<uint8_t, 8> Memory()
    {
        std::array<uint8_t, 8> b;
        std::memcpy(b.data(), &bus.ram[kDataPhys], 8);
        return b;
    }
};

struct LoadCase {
    const char* name;
    bool bigEndian;
    unsigned opcode;
    int16_t offset;
    uint64_t reg;   // register before
    uint64_t expected;
};

const LoadCase kLoads[] = {
    {"LB sign-extends", true, kLb, 7, 0, 0xFFFFFFFFFFFFFF88},
    {"LBU zero-extends", true, kLbu, 7, 0, 0x88},
    {"LH big-endian", true, kLh, 6, 0, 0x7788},
    {"LH little-endian", false, kLh, 6, 0, 0xFFFFFFFFFFFF8877},
    {"LHU little-endian", false, kLhu, 6, 0, 0x8877},
    {"LW big-endian", true, kLw, 4, 0, 0x55667788},
    {"LW little-endian sign-extends", false, kLw, 4, 0, 0xFFFFFFFF88776655},
    {"LWU little-endian", false, kLwu, 4, 0, 0x88776655},
    {"LD big-endian", true, kLd, 0, 0, 0x1122334455667788},
    {"LD little-endian", false, kLd, 0, 0, 0x8877665544332211},
    {"LWL BE offset 0", true, kLwl, 0, 0xAABBCCDD, 0x11223344},
    {"LWL BE offset 1", true, kLwl, 1, 0xAABBCCDD, 0x223344DD},
    {"LWL BE offset 3", true, kLwl, 3, 0xAABBCCDD, 0x44BBCCDD},
    {"LWR BE offset 0", true, kLwr, 0, 0xAABBCCDD, 0xFFFFFFFFAABBCC11},
    {"LWR BE offset 2", true, kLwr, 2, 0xAABBCCDD, 0xFFFFFFFFAA112233},
    {"LWR BE offset 3", true, kLwr, 3, 0xAABBCCDD, 0x11223344},
    {"LWL LE offset 0", false, kLwl, 0, 0xAABBCCDD, 0x11BBCCDD},
    {"LWL LE offset 1", false, kLwl, 1, 0xAABBCCDD, 0x2211CCDD},
    {"LWL LE offset 3", false, kLwl, 3, 0xAABBCCDD, 0x44332211},
    {"LWR LE offset 0", false, kLwr, 0, 0xAABBCCDD, 0x44332211},
    {"LWR LE offset 2", false, kLwr, 2, 0xAABBCCDD, 0xFFFFFFFFAABB4433},
    {"LWR LE offset 3", false, kLwr, 3, 0xAABBCCDD, 0xFFFFFFFFAABBCC44},
    {"LDL BE offset 3", true, kLdl, 3, 0xA1A2A3A4A5A6A7A8, 0x4455667788A6A7A8},
    {"LDR BE offset 3", true, kLdr, 3, 0xA1A2A3A4A5A6A7A8, 0xA1A2A3A411223344},
    {"LDL LE offset 3", false, kLdl, 3, 0xA1A2A3A4A5A6A7A8, 0x44332211A5A6A7A8},
    {"LDR LE offset 3", false, kLdr, 3, 0xA1A2A3A4A5A6A7A8, 0xA1A2A38877665544},
    {"LDL BE offset 0 loads all", true, kLdl, 0, 0xA1A2A3A4A5A6A7A8, 0x1122334455667788},
    {"LDR LE offset 0 loads all", false, kLdr, 0, 0xA1A2A3A4A5A6A7A8, 0x8877665544332211},
};

class LoadTest : public MemoryFixture, public ::testing::WithParamInterface<LoadCase> { };

TEST_P(LoadTest, LoadsAndMerges)
{
    const LoadCase& c = GetParam();
    m.SetBigEndian(c.bigEndian);
    RunResult r = Access(c.opcode, c.offset, c.reg);
    EXPECT_EQ(ExceptionOf(r), -1);
    EXPECT_EQ(m.Gpr(2), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Core, LoadTest, ::testing::ValuesIn(kLoads));

struct StoreCase {
    const char* name;
    bool bigEndian;
    unsigned opcode;
    int16_t offset;
    uint64_t reg;
    std::array<uint8_t, 8> expected;   // the 8 bytes at the data address afterwards
};

const StoreCase kStores[] = {
    {"SB", true, kSb, 5, 0x1234, {0x11, 0x22, 0x33, 0x44, 0x55, 0x34, 0x77, 0x88}},
    {"SH big-endian", true, kSh, 2, 0x1234, {0x11, 0x22, 0x12, 0x34, 0x55, 0x66, 0x77, 0x88}},
    {"SH little-endian", false, kSh, 2, 0x1234, {0x11, 0x22, 0x34, 0x12, 0x55, 0x66, 0x77, 0x88}},
    {"SW little-endian", false, kSw, 4, 0xAABBCCDD, {0x11, 0x22, 0x33, 0x44, 0xDD, 0xCC, 0xBB, 0xAA}},
    {"SD big-endian", true, kSd, 0, 0xA1A2A3A4A5A6A7A8, {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8}},
    {"SWL BE offset 0", true, kSwl, 0, 0xAABBCCDD, {0xAA, 0xBB, 0xCC, 0xDD, 0x55, 0x66, 0x77, 0x88}},
    {"SWL BE offset 1", true, kSwl, 1, 0xAABBCCDD, {0x11, 0xAA, 0xBB, 0xCC, 0x55, 0x66, 0x77, 0x88}},
    {"SWL BE offset 3", true, kSwl, 3, 0xAABBCCDD, {0x11, 0x22, 0x33, 0xAA, 0x55, 0x66, 0x77, 0x88}},
    {"SWR BE offset 0", true, kSwr, 0, 0xAABBCCDD, {0xDD, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}},
    {"SWR BE offset 2", true, kSwr, 2, 0xAABBCCDD, {0xBB, 0xCC, 0xDD, 0x44, 0x55, 0x66, 0x77, 0x88}},
    {"SWR BE offset 3", true, kSwr, 3, 0xAABBCCDD, {0xAA, 0xBB, 0xCC, 0xDD, 0x55, 0x66, 0x77, 0x88}},
    {"SWL LE offset 0", false, kSwl, 0, 0xAABBCCDD, {0xAA, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}},
    {"SWL LE offset 1", false, kSwl, 1, 0xAABBCCDD, {0xBB, 0xAA, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}},
    {"SWL LE offset 3", false, kSwl, 3, 0xAABBCCDD, {0xDD, 0xCC, 0xBB, 0xAA, 0x55, 0x66, 0x77, 0x88}},
    {"SWR LE offset 0", false, kSwr, 0, 0xAABBCCDD, {0xDD, 0xCC, 0xBB, 0xAA, 0x55, 0x66, 0x77, 0x88}},
    {"SWR LE offset 2", false, kSwr, 2, 0xAABBCCDD, {0x11, 0x22, 0xDD, 0xCC, 0x55, 0x66, 0x77, 0x88}},
    {"SWR LE offset 3", false, kSwr, 3, 0xAABBCCDD, {0x11, 0x22, 0x33, 0xDD, 0x55, 0x66, 0x77, 0x88}},
    {"SDL BE offset 2", true, kSdl, 2, 0xA1A2A3A4A5A6A7A8, {0x11, 0x22, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6}},
    {"SDR BE offset 2", true, kSdr, 2, 0xA1A2A3A4A5A6A7A8, {0xA6, 0xA7, 0xA8, 0x44, 0x55, 0x66, 0x77, 0x88}},
    {"SDL LE offset 2", false, kSdl, 2, 0xA1A2A3A4A5A6A7A8, {0xA3, 0xA2, 0xA1, 0x44, 0x55, 0x66, 0x77, 0x88}},
    {"SDR LE offset 2", false, kSdr, 2, 0xA1A2A3A4A5A6A7A8, {0x11, 0x22, 0xA8, 0xA7, 0xA6, 0xA5, 0xA4, 0xA3}},
};

class StoreTest : public MemoryFixture, public ::testing::WithParamInterface<StoreCase> { };

TEST_P(StoreTest, StoresOnlyItsBytes)
{
    const StoreCase& c = GetParam();
    m.SetBigEndian(c.bigEndian);
    RunResult r = Access(c.opcode, c.offset, c.reg);
    EXPECT_EQ(ExceptionOf(r), -1);
    EXPECT_EQ(Memory(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Core, StoreTest, ::testing::ValuesIn(kStores));

struct FaultCase {
    const char* name;
    unsigned opcode;
    uint64_t address;
    int exception;
};

const FaultCase kFaults[] = {
    {"unaligned LW", kLw, kData + 2, 4},
    {"unaligned LH", kLh, kData + 1, 4},
    {"unaligned SW", kSw, kData + 1, 5},
    {"unaligned SD", kSd, kData + 4, 5},
    {"LW outside every device", kLw, 0xFFFFFFFFA2000000, 7},
    {"SW outside every device", kSw, 0xFFFFFFFFA2000000, 7},
    {"address not sign-extended in 32-bit kernel mode", kLw, 0x0000000180000000, 4},
};

class FaultTest : public MemoryFixture, public ::testing::WithParamInterface<FaultCase> { };

TEST_P(FaultTest, RaisesWithBadAddressAndKeepsRegister)
{
    const FaultCase& c = GetParam();
    m.SetGpr(4, c.address);
    RunResult r = Access(c.opcode, 0, 0x5A5A);
    EXPECT_EQ(ExceptionOf(r), c.exception);
    EXPECT_EQ(m.ReadCp0(vr4120::kCp0Epc), kCode);
    if (c.exception == 4 || c.exception == 5) {
        EXPECT_EQ(m.ReadCp0(vr4120::kCp0BadVAddr), c.address);
    }
    EXPECT_EQ(m.Gpr(2), 0x5A5Au);
}

INSTANTIATE_TEST_SUITE_P(Core, FaultTest, ::testing::ValuesIn(kFaults));

TEST_F(MemoryFixture, DeviceOutsideRamIsReachedThroughTheBus)
{
    m.SetGpr(5, 0xFFFFFFFFA0000000ull | TestBus::kDevice);   // kseg1
    m.SetGpr(6, 0xCAFEF00D);
    RunResult r = RunProgram({op::Sw(6, 4, 5), op::Lw(7, 4, 5), op::I(kLbu, 5, 8, 7)});
    EXPECT_EQ(ExceptionOf(r), -1);
    EXPECT_EQ(m.Gpr(7), 0xFFFFFFFFCAFEF00Du);
    EXPECT_EQ(m.Gpr(8), 0x0Du);
    EXPECT_EQ(bus.device[4], 0xCA);   // big-endian bytes in address order
}

TEST_F(MemoryFixture, StoreConditionalNeedsTheLink)
{
    m.SetGpr(5, 0x99);
    // SC without LL fails and stores nothing.
    RunResult r = RunProgram({op::I(kSc, 4, 5, 0)});
    EXPECT_EQ(ExceptionOf(r), -1);
    EXPECT_EQ(m.Gpr(5), 0u);
    EXPECT_EQ(Memory(), kPattern);
    // LL then SC succeeds; LLAddr holds the physical address / 16.
    m.SetPc(kCode);
    m.SetGpr(5, 0x99);
    r = RunProgram({op::I(kLl, 4, 6, 0), op::I(kSc, 4, 5, 0)});
    EXPECT_EQ(m.Gpr(6), 0x11223344u);
    EXPECT_EQ(m.Gpr(5), 1u);
    EXPECT_EQ(Peek32(kData), 0x99u);
    EXPECT_EQ(m.ReadCp0(vr4120::kCp0LLAddr), kDataPhys >> 4);
}

TEST_F(MemoryFixture, UserModeCannotReachKernelSegments)
{
    MapIdentity4K(0x40000);
    Program(0x40000, {op::Lw(2, 0, 4), op::kBreak});
    m.WriteCp0(vr4120::kCp0Status, 0x10);   // user mode
    m.SetPc(0x40000);
    RunResult r = m.Run(100);
    EXPECT_EQ(ExceptionOf(r), 4);
    EXPECT_EQ(m.ReadCp0(vr4120::kCp0BadVAddr), kData);
    EXPECT_EQ(m.ReadCp0(vr4120::kCp0Epc), 0x40000u);
}

TEST_F(MemoryFixture, WatchRegisterTrapsTheWatchedStore)
{
    m.WriteCp0(vr4120::kCp0WatchLo, (kDataPhys + 8) | 1);   // W enable on the next doubleword
    m.SetGpr(5, 7);
    RunResult r = RunProgram({op::Sw(5, 0, 4), op::Lw(6, 8, 4), op::Sw(5, 12, 4)});
    EXPECT_EQ(ExceptionOf(r), 23);
    EXPECT_EQ(m.ReadCp0(vr4120::kCp0Epc), kCode + 8);   // the load passed, the store trapped
    EXPECT_EQ(Peek32(kData), 7u);
    EXPECT_EQ(Peek32(kData + 12), 0u);
}

}   // namespace
}   // namespace core_test
