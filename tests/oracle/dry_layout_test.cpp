// dry's layout as the debugger finds it, and its start-up code in the
// simulator.
#include <gtest/gtest.h>

#include "oracle/dry_fixture.h"

namespace oracle {
namespace {

constexpr uint32_t kShtProgbits = 1, kShtNobits = 8;
constexpr uint32_t kStackEnd = 0x80006118;   // the end of .stack

struct SectionCase {
    const char* name;
    uint32_t type, address, size;
};

const SectionCase kSections[] = {
    {".text", kShtProgbits, 0x80000000, 0x1628}, {".syscall", kShtProgbits, 0x80001628, 12},
    {".secinfo", kShtProgbits, 0x80001634, 24},  {".fixaddr", kShtProgbits, 0x8000164C, 8},
    {".fixtype", kShtProgbits, 0x80001654, 2},   {".data", kShtProgbits, 0x80001658, 0x28},
    {".rodata", kShtProgbits, 0x80001680, 0x60}, {".sdata", kShtProgbits, 0x80003000, 4},
    {".sbss", kShtNobits, 0x80003004, 0x18},     {".bss", kShtNobits, 0x8000301C, 0xF8},
    {".heap", kShtNobits, 0x80003118, 0x2000},   {".stack", kShtNobits, 0x80005118, 0x1000},
    {".profile", kShtProgbits, 0x80006118, 4},
};

const std::pair<const char*, uint32_t> kSymbols[] = {
    {"_start", 0x80000000},     {"main", 0x8000027C},      {"__dotsyscall", 0x80001628}, {"Version", 0x80003000},
    {"ChkData", 0x80003004},    {"IntGlob", 0x80003008},   {"BoolGlob", 0x8000300C},     {"PtrGlb", 0x80003010},
    {"PtrGlbNext", 0x80003014}, {"Char1Glob", 0x80003018}, {"Char2Glob", 0x80003019},    {"_gp", 0x8000B000},
};

TEST_F(DryProgram, SectionsSymbolsAndSegmentsSitWhereTheDebuggerExpectsThem)
{
    EXPECT_EQ(image_->entry, 0x80000000u);
    for (const SectionCase& c : kSections) {
        const ElfSection* s = image_->Section(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->type, c.type) << c.name;
        EXPECT_EQ(s->addr, c.address) << c.name;
        EXPECT_EQ(s->size, c.size) << c.name;
    }
    for (const auto& [name, address] : kSymbols)
        EXPECT_EQ(Symbol(name), address) << name;

    // One loadable segment per allocated section, in the same order, with
    // physical address 0.
    ASSERT_EQ(image_->segments.size(), std::size(kSections));
    for (size_t i = 0; i < image_->segments.size(); ++i) {
        EXPECT_EQ(image_->segments[i].vaddr, kSections[i].address) << kSections[i].name;
        EXPECT_EQ(image_->segments[i].paddr, 0u) << kSections[i].name;
        EXPECT_EQ(image_->segments[i].memsz, kSections[i].size) << kSections[i].name;
    }
    for (const char* debug : {".debug_info", ".debug_abbrev", ".debug_line"})
        EXPECT_NE(image_->Section(debug), nullptr) << debug;
}

TEST_F(DryProgram, LoadedImageHoldsVersionStubAndSectionTable)
{
    ASSERT_TRUE(sim_.Load(*image_));
    std::vector<uint8_t> version;
    ASSERT_TRUE(sim_.Read(0x80003000, 4, &version));
    EXPECT_EQ(std::string(version.begin(), version.end()), std::string("1.1", 4));

    std::vector<uint8_t> stub, secinfo;
    ASSERT_TRUE(sim_.Read(0x80001628, 12, &stub));
    EXPECT_EQ(WordsFromBytes(stub), (std::vector<uint32_t>{0, 0x03E00008, 0}));   // nop; jr ra; nop
    ASSERT_TRUE(sim_.Read(0x80001634, 24, &secinfo));
    EXPECT_EQ(WordsFromBytes(secinfo), (std::vector<uint32_t>{0x80003004, 0, 0x18, 0x8000301C, 0, 0xF8}));
}

TEST_F(DryProgram, StartUpSetsPointersClearsZeroSectionsAndCallsMain)
{
    // Garbage where the zero-initialised sections lie: the start-up code, not
    // the loader, must clear them.
    const uint8_t garbage = 0xA5;
    ZxeMemAddress from{1, 0, 0x80003004};
    ASSERT_EQ(ZxeFillMemory(sim_.handle(), &from, 0x18 + 0xF8, 1, &garbage), 0);
    ASSERT_TRUE(sim_.Load(*image_));
    std::vector<uint8_t> before;
    ASSERT_TRUE(sim_.Read(0x80003004, 4, &before));
    EXPECT_EQ(before, std::vector<uint8_t>(4, garbage));

    RunToBreakpoint(Symbol("main"), 1);
    EXPECT_EQ(Register(28), 0x8000B000u) << "gp";
    EXPECT_EQ(Register(29), kStackEnd - 16) << "sp: the stack end less main's argument area";
    EXPECT_EQ(Register(7), 1u) << "a3 as the system-call stub left it";
    std::vector<uint8_t> cleared;
    ASSERT_TRUE(sim_.Read(0x80003004, 0x18 + 0xF8, &cleared));
    EXPECT_EQ(cleared, std::vector<uint8_t>(cleared.size(), 0));
}

}   // namespace
}   // namespace oracle
