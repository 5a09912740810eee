// The TLB: translation through entries with page masks, ASIDs and the
// global bit; refill, invalid and modified exceptions with their registers;
// the TLB instructions; translation for the API.
#include "zxe4w32/core_support.h"

namespace core_test {
namespace {

using vr4120::TlbEntry;

// The PFN field holds the physical address in 1 KB units, placed from bit 6 up: 0x20000 >> 10 =
// 0x80, and 0x80 << 6 = 0x2000. EntryHi gets ASID 5, so the entry matches as set up.
class TlbFixture : public CoreFixture {
protected:
    // Page pair at virtual 0x10000 (4 KB pages): even page at physical
    // 0x20000, odd at 0x30000; ASID 5, not global.
    void SetUp() override
    {
        CoreFixture::SetUp();
        TlbEntry e;
        e.pageMask = 0x1800;
        e.entryHi = 0x10000 | 5;
        e.entryLo0 = (0x20000 >> 10 << 6) | 0x6;   // D, V
        e.entryLo1 = (0x30000 >> 10 << 6) | 0x2;   // V only: not writable
        m.WriteTlb(3, e);
        m.WriteCp0(vr4120::kCp0EntryHi, 5);
        // These marker bytes show which physical page a load reached.
        bus.ram[0x20004] = 0xAB;
        bus.ram[0x30008] = 0xCD;
    }
    RunResult LoadByte(uint64_t vaddr)
    {
        m.SetGpr(4, vaddr);
        // The BREAK that RunProgram appends ends the run when no exception occurs.
        return RunProgram({op::I(0x24, 4, 2, 0)});   // lbu r2,0(r4)
    }
};

TEST_F(TlbFixture, HitTranslatesEvenAndOddPage)
{
    // 0x10004 is in the even page and reads 0x20004; 0x11008 is in the odd page and reads 0x30008.
    EXPECT_EQ(ExceptionOf(LoadByte(0x10004)), -1);
    EXPECT_EQ(m.Gpr(2), 0xABu);
    // The previous run left Pc past the BREAK, so it is set back before the second load.
    m.SetPc(kCode);
    EXPECT_EQ(ExceptionOf(LoadByte(0x11008)), -1);
    EXPECT_EQ(m.Gpr(2), 0xCDu);
}

TEST_F(TlbFixture, OtherAsidMissesToRefillVectorWithContext)
{
    // The current ASID becomes 6 while the entry has ASID 5 and no G bit, so the load misses.
    m.WriteCp0(vr4120::kCp0EntryHi, 6);
    m.WriteCp0(vr4120::kCp0Context, 0xFFFFFFFFFE000000ull);   // PTEBase
    RunResult r = LoadByte(0x11008);
    EXPECT_EQ(r.stopPc, K0(0x000));
    EXPECT_EQ(ExceptionOf(r), 2);   // TLBL
    EXPECT_EQ(m.ReadCp0(vr4120::kCp0BadVAddr), 0x11008u);
    // Context is PTEBase plus the faulting address's bits from 11 up, shifted left by 4: 0x11008
    // >> 11 = 0x22, which gives 0x220.
    EXPECT_EQ(m.ReadCp0(vr4120::kCp0Context), 0xFFFFFFFFFE000000ull | ((0x11008 >> 11) << 4));
    // EntryHi keeps address bits 11 and up: 0x11008 gives 0x11000, plus ASID 6.
    EXPECT_EQ(m.ReadCp0(vr4120::kCp0EntryHi), 0x11006u);   // VPN2 of the address, ASID kept
    EXPECT_EQ(m.ReadCp0(vr4120::kCp0Epc), kCode);
}

TEST_F(TlbFixture, GlobalEntryIgnoresAsid)
{
    TlbEntry e = m.ReadTlb(3);
    // Bit 0 is G. Setting it in both EntryLo halves lets ASID 77 still match.
    e.entryLo0 |= 1;
    e.entryLo1 |= 1;
    m.WriteTlb(3, e);
    m.WriteCp0(vr4120::kCp0EntryHi, 77);
    EXPECT_EQ(ExceptionOf(LoadByte(0x10004)), -1);
    EXPECT_EQ(m.Gpr(2), 0xABu);
}

TEST_F(TlbFixture, InvalidEntryGoesToGeneralVector)
{
    TlbEntry e = m.ReadTlb(3);
    // Clearing V (bit 1) in the even half makes the match count as invalid. That goes to the
    // general vector rather than the refill vector.
    e.entryLo0 &= ~2ull;
    m.WriteTlb(3, e);
    RunResult r = LoadByte(0x10004);
    EXPECT_EQ(r.stopPc, K0(0x180));
    EXPECT_EQ(ExceptionOf(r), 2);
}

TEST_F(TlbFixture, StoresMissModifyAndHit)
{
    m.SetGpr(4, 0x11000);
    RunResult r = RunProgram({op::Sw(0, 0, 4)});   // odd page is not dirty
    EXPECT_EQ(r.stopPc, K0(0x180));
    EXPECT_EQ(ExceptionOf(r), 1);   // Mod
    // The exception set EXL. Resetting Status sends the next miss to the refill vector again.
    m.WriteCp0(vr4120::kCp0Status, 0);
    m.SetPc(kCode);
    m.SetGpr(4, 0x50000);
    r = RunProgram({op::Sw(0, 0, 4)});
    EXPECT_EQ(r.stopPc, K0(0x000));
    // 0x50000 matches no entry, so the store misses, and a store miss has code 3.
    EXPECT_EQ(ExceptionOf(r), 3);   // TLBS refill
    m.WriteCp0(vr4120::kCp0Status, 0);
    m.SetPc(kCode);
    m.SetGpr(4, 0x10010);
    m.SetGpr(5, 0x01020304);
    r = RunProgram({op::Sw(5, 0, 4)});
    EXPECT_EQ(ExceptionOf(r), -1);
    // The first byte at physical 0x20010 holds 0x01, the top byte of the stored word.
    EXPECT_EQ(bus.ram[0x20010], 0x01);
}

TEST_F(TlbFixture, RefillWhileExceptionLevelUsesGeneralVector)
{
    // With EXL set, a miss uses vector 0x180, and EPC keeps the value written here.
    m.WriteCp0(vr4120::kCp0Status, vr4120::kStatusEXL);
    m.WriteCp0(vr4120::kCp0Epc, 0x1234);
    RunResult r = LoadByte(0x50000);
    EXPECT_EQ(r.stopPc, K0(0x180));
    EXPECT_EQ(m.ReadCp0(vr4120::kCp0Epc), 0x1234u);   // not overwritten
}

TEST_F(TlbFixture, SixtyFourBitAddressingRefillsThroughXtlbVector)
{
    // KX turns on 64-bit kernel addressing, where this xkuseg address can be mapped.
    m.WriteCp0(vr4120::kCp0Status, vr4120::kStatusKX);
    m.WriteCp0(vr4120::kCp0XContext, 0xFFFFFFF800000000ull);
    RunResult r = LoadByte(0x0000001000000400ull);   // xkuseg beyond 4 GB
    EXPECT_EQ(r.stopPc, K0(0x080));
    // XContext gets the address bits from 11 up, shifted left by 4: 0x1000000400 >> 11 =
    // 0x2000000, which gives 0x20000000.
    EXPECT_EQ(m.ReadCp0(vr4120::kCp0XContext), 0xFFFFFFF800000000ull | ((0x0000001000000400ull >> 11) << 4));
    // In 32-bit addressing the same address is an address error.
    m.WriteCp0(vr4120::kCp0Status, 0);
    m.SetPc(kCode);
    // Code 4 is AdEL, a load address error.
    EXPECT_EQ(ExceptionOf(LoadByte(0x0000001000000400ull)), 4);
}

struct PageCase {
    // The entry's page size is chosen by this mask. The cases use 0 for 1 KB, 0x7800 for 16 KB and
    // 0x7F800 for 256 KB.
    uint32_t pageMask;
    uint32_t vaddr;      // address inside the pair at virtual 0
    uint32_t expected;   // physical address
};

// Pair at virtual 0 with even frame at 0x40000 and odd frame at 0x80000.
const PageCase kPages[] = {
    {0x0, 0x0000 + 0x3FC, 0x40000 + 0x3FC},                                                   // 1 KB pages
    {0x0, 0x0400 + 0x010, 0x80000 + 0x010},  {0x7800, 0x3FFC, 0x40000 + 0x3FFC},              // 16 KB pages
    {0x7800, 0x4000 + 0x20, 0x80000 + 0x20}, {0x7F800, 0x40000 + 0x1234, 0x80000 + 0x1234},   // 256 KB pages
};

// Builds one test per PageCase in kPages, each running on a fresh CoreFixture.
class PageMaskTest : public CoreFixture, public ::testing::WithParamInterface<PageCase> { };

TEST_P(PageMaskTest, MaskSetsPageSizeAndOddPage)
{
    // Each case maps one pair at virtual 0, so an address in the first page goes to 0x40000 and
    // one in the second page goes to 0x80000. For example, 0x0410 with 1 KB pages lies past the 1
    // KB boundary and maps to 0x80010.
    const PageCase& c = GetParam();
    TlbEntry e;
    e.pageMask = c.pageMask;
    e.entryHi = 0;
    // The low bits 3 set V and G, so the entry matches under any ASID.
    e.entryLo0 = (0x40000 >> 10 << 6) | 3;
    e.entryLo1 = (0x80000 >> 10 << 6) | 3;
    m.WriteTlb(0, e);
    uint64_t paddr = 0;
    ASSERT_EQ(m.Translate(c.vaddr, &paddr), vr4120::MemResult::kOk);
    EXPECT_EQ(paddr, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Core, PageMaskTest, ::testing::ValuesIn(kPages));

TEST_F(CoreFixture, TlbInstructionsWriteProbeAndRead)
{
    // EntryHi = 0x00042000 | ASID 9, EntryLo0/1, PageMask 0, Index 7.
    m.SetGpr(1, 0x00042009);
    m.SetGpr(2, 0x1007);
    m.SetGpr(3, 0x2007);
    m.SetGpr(4, 7);
    // The CP0 registers written here are EntryHi (10), EntryLo0 (2), EntryLo1 (3), PageMask (5)
    // and Index (0). TLBWI writes entry 7. Index and EntryLo0 are then zeroed so that TLBP and
    // TLBR must restore them from the TLB.
    RunResult r =
        RunProgram({op::Mtc0(1, 10), op::Mtc0(2, 2), op::Mtc0(3, 3), op::Mtc0(0, 5), op::Mtc0(4, 0), op::kTlbwi,
                    op::Mtc0(0, 0), op::Mtc0(0, 2), op::kTlbp, op::Mfc0(5, 0), op::kTlbr, op::Mfc0(6, 2)});
    EXPECT_EQ(ExceptionOf(r), -1);
    EXPECT_EQ(m.Gpr(5), 7u);
    EXPECT_EQ(m.Gpr(6), 0x1007u);
    EXPECT_EQ(m.ReadTlb(7).entryHi, 0x00042009u);
    // A probe that finds nothing sets the P bit.
    m.SetPc(kCode);
    m.SetGpr(1, 0x00080009);
    RunProgram({op::Mtc0(1, 10), op::kTlbp, op::Mfc0(5, 0)});
    // The P bit is bit 31. The index field still holds the 7 left from the first run.
    EXPECT_EQ(m.Gpr(5) & 0xFFFFFFFF, 0x80000007u);
}

TEST_F(CoreFixture, TlbwrWritesAtRandomAboveWired)
{
    // With Wired at 31, entry 31 is the only random slot left, so TLBWR (0x42000006) can write
    // nowhere else.
    m.WriteCp0(vr4120::kCp0Wired, 31);
    EXPECT_EQ(m.ReadCp0(vr4120::kCp0Random), 31u);
    m.SetGpr(1, 0x00042000);
    RunProgram({op::Mtc0(1, 10), 0x42000006});
    EXPECT_EQ(m.ReadTlb(31).entryHi, 0x00042000u);
}

TEST_F(CoreFixture, RandomCountsDownBetweenWiredAndLast)
{
    m.WriteCp0(vr4120::kCp0Wired, 28);
    // The RAM at kCode is zeroed and reads as NOPs. Each one-instruction run lets Random move, and
    // it must stay between Wired (28) and 31.
    for (int i = 0; i < 8; ++i) {
        uint64_t random = m.ReadCp0(vr4120::kCp0Random);
        EXPECT_GE(random, 28u);
        EXPECT_LE(random, 31u);
        m.Run(1);
    }
}

TEST_F(TlbFixture, ApiTranslationHasNoSideEffects)
{
    uint64_t paddr = 0;
    m.WriteCp0(vr4120::kCp0BadVAddr, 0);
    // 0x11004 is in the odd page and translates to 0x30004.
    EXPECT_EQ(m.Translate(0x11004, &paddr), vr4120::MemResult::kOk);
    EXPECT_EQ(paddr, 0x30004u);
    EXPECT_EQ(m.Translate(0x90000, &paddr), vr4120::MemResult::kUnmapped);
    // kseg1 skips the TLB: 0xFFFFFFFFA0001234 goes to physical 0x1234.
    EXPECT_EQ(m.Translate(0xFFFFFFFFA0001234ull, &paddr), vr4120::MemResult::kOk);
    EXPECT_EQ(paddr, 0x1234u);
    // Status is 0, so 32-bit addressing applies and an address above 4 GB is an address error.
    EXPECT_EQ(m.Translate(0x0000000100000000ull, &paddr), vr4120::MemResult::kAddressError);
    // EntryHi still holds ASID 5, so the failed translations did not load it the way an exception
    // would.
    EXPECT_EQ(m.ReadCp0(vr4120::kCp0EntryHi), 5u);
    uint8_t b = 0;
    EXPECT_EQ(m.ReadVirtual(0x10004, &b, 1), vr4120::MemResult::kOk);
    EXPECT_EQ(b, 0xAB);
    // Physical 0x02000000 is past the 1 MB of RAM and outside the device register, so TestBus
    // reports a bus error.
    EXPECT_EQ(m.ReadVirtual(0xFFFFFFFFA2000000ull, &b, 1), vr4120::MemResult::kBusError);
}

TEST_F(CoreFixture, ErrorLevelLeavesUserSpaceUnmapped)
{
    // With ERL set, kuseg is unmapped, so virtual 0x9000 reads physical 0x9000 without the TLB.
    m.WriteCp0(vr4120::kCp0Status, vr4120::kStatusERL);
    bus.ram[0x9000] = 0x5C;
    m.SetGpr(4, 0x9000);
    RunResult r = RunProgram({op::I(0x24, 4, 2, 0)});
    EXPECT_EQ(ExceptionOf(r), -1);
    EXPECT_EQ(m.Gpr(2), 0x5Cu);
}

}   // namespace
}   // namespace core_test
