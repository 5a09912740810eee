// The sample program dry: its layout, its start-up code, and its Dhrystone
// results in the simulator against the published values and against the
// same source built for the host.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include "oracle/elf_image.h"
#include "oracle/host_process.h"
#include "oracle/simulator.h"

namespace oracle {
namespace {

constexpr uint32_t kShtProgbits = 1, kShtNobits = 8;
constexpr uint32_t kGpr = 2;  // register number of GPR n is 2n
constexpr uint32_t kStackEnd = 0x80006118;
constexpr uint32_t kRecordSize = 48;  // PtrComp, Discr, EnumComp, IntComp, StringComp[31]

class DryProgram : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        image_ = ReadElfImage(BuildDir() + "/demo/dry", &error);
        ASSERT_TRUE(image_) << error;
        ASSERT_TRUE(sim_.Opened());
    }

    uint32_t Symbol(const char* name) {
        auto value = image_->Symbol(name);
        EXPECT_TRUE(value) << name;
        return value.value_or(0);
    }

    uint32_t Register(uint32_t gpr) {
        uint32_t value = 0;
        EXPECT_EQ(ZxeGetReg(sim_.handle(), kGpr * gpr, &value), 0);
        return value;
    }

    // Runs to the emulator breakpoint at `address`, `times` times.
    void RunToBreakpoint(uint32_t address, int times) {
        ZxeMemAddress at{0, 0, address};
        ASSERT_EQ(ZxeSetBreakpoint(sim_.handle(), &at), 0);
        for (int i = 0; i < times; ++i) {
            uint32_t status = 0;
            ASSERT_TRUE(sim_.RunToStop(&status));
            ASSERT_EQ(status & ZXE_BREAK_CAUSE_MASK, uint32_t(ZXE_BREAK_EMULATOR))
                << "stop " << i << " at 0x" << std::hex << sim_.Pc();
            ASSERT_EQ(sim_.Pc(), address);
        }
        ASSERT_EQ(ZxeRemoveBreakPoint(sim_.handle(), &at), 0);
    }

    std::optional<ElfImage> image_;
    Simulator sim_;
};

struct SectionCase {
    const char* name;
    uint32_t type, address, size;
};

const SectionCase kSections[] = {
    {".text", kShtProgbits, 0x80000000, 0x1628},  {".syscall", kShtProgbits, 0x80001628, 12},
    {".secinfo", kShtProgbits, 0x80001634, 24},   {".fixaddr", kShtProgbits, 0x8000164C, 8},
    {".fixtype", kShtProgbits, 0x80001654, 2},    {".data", kShtProgbits, 0x80001658, 0x28},
    {".rodata", kShtProgbits, 0x80001680, 0x60},  {".sdata", kShtProgbits, 0x80003000, 4},
    {".sbss", kShtNobits, 0x80003004, 0x18},      {".bss", kShtNobits, 0x8000301C, 0xF8},
    {".heap", kShtNobits, 0x80003118, 0x2000},    {".stack", kShtNobits, 0x80005118, 0x1000},
    {".profile", kShtProgbits, 0x80006118, 4},
};

const std::pair<const char*, uint32_t> kSymbols[] = {
    {"_start", 0x80000000},     {"main", 0x8000027C},      {"__dotsyscall", 0x80001628},
    {"Version", 0x80003000},    {"ChkData", 0x80003004},   {"IntGlob", 0x80003008},
    {"BoolGlob", 0x8000300C},   {"PtrGlb", 0x80003010},    {"PtrGlbNext", 0x80003014},
    {"Char1Glob", 0x80003018},  {"Char2Glob", 0x80003019}, {"_gp", 0x8000B000},
};

TEST_F(DryProgram, SectionsSymbolsAndSegmentsSitWhereTheDebuggerExpectsThem) {
    EXPECT_EQ(image_->entry, 0x80000000u);
    for (const SectionCase& c : kSections) {
        const ElfSection* s = image_->Section(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->type, c.type) << c.name;
        EXPECT_EQ(s->addr, c.address) << c.name;
        EXPECT_EQ(s->size, c.size) << c.name;
    }
    for (const auto& [name, address] : kSymbols) EXPECT_EQ(Symbol(name), address) << name;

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

uint64_t Uleb(const std::vector<uint8_t>& b, size_t& o) {
    uint64_t v = 0;
    for (int shift = 0; o < b.size(); shift += 7) {
        uint8_t byte = b[o++];
        v |= uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80)) break;
    }
    return v;
}

// The debugger's DWARF 2 reader keeps no name given by reference (strp) and
// refuses forms beyond DWARF 2; dry's abbreviations use neither.
TEST_F(DryProgram, DebugInformationUsesOnlyFormsTheReaderTakes) {
    const std::set<uint64_t> readable = {0x01 /*addr*/,   0x0A /*block1*/, 0x0B /*data1*/,
                                         0x05 /*data2*/,  0x06 /*data4*/,  0x0C /*flag*/,
                                         0x13 /*ref4*/,   0x08 /*string*/, 0x0D /*sdata*/,
                                         0x0F /*udata*/,  0x10 /*ref_addr*/};
    EXPECT_EQ(image_->Section(".debug_str"), nullptr);
    const ElfSection* abbrev = image_->Section(".debug_abbrev");
    ASSERT_NE(abbrev, nullptr);
    const std::vector<uint8_t>& b = abbrev->bytes;
    size_t o = 0;
    uint64_t previous = 0;
    while (uint64_t code = Uleb(b, o)) {
        EXPECT_GT(code, previous) << "codes must grow";
        previous = code;
        Uleb(b, o);  // tag
        ++o;         // children
        for (uint64_t name, form; (name = Uleb(b, o)) | (form = Uleb(b, o));)
            EXPECT_TRUE(readable.count(form)) << "abbreviation " << code << " attribute 0x"
                                              << std::hex << name << " form 0x" << form;
        ASSERT_LE(o, b.size());
    }
    EXPECT_GT(previous, 10u);
}

TEST_F(DryProgram, LoadedImageHoldsVersionStubAndSectionTable) {
    ASSERT_TRUE(sim_.Load(*image_));
    std::vector<uint8_t> version;
    ASSERT_TRUE(sim_.Read(0x80003000, 4, &version));
    EXPECT_EQ(std::string(version.begin(), version.end()), std::string("1.1", 4));

    std::vector<uint8_t> stub, secinfo;
    ASSERT_TRUE(sim_.Read(0x80001628, 12, &stub));
    EXPECT_EQ(WordsFromBytes(stub), (std::vector<uint32_t>{0, 0x03E00008, 0}));  // nop; jr ra; nop
    ASSERT_TRUE(sim_.Read(0x80001634, 24, &secinfo));
    EXPECT_EQ(WordsFromBytes(secinfo),
              (std::vector<uint32_t>{0x80003004, 0, 0x18, 0x8000301C, 0, 0xF8}));
}

TEST_F(DryProgram, StartUpSetsPointersClearsZeroSectionsAndCallsMain) {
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

using State = std::map<std::string, std::string>;

std::string PointerName(uint32_t p, uint32_t glb, uint32_t next) {
    return p == glb ? "PtrGlb" : p == next ? "PtrGlbNext" : "other";
}

void AddRecord(State& state, const std::string& name, const std::vector<uint8_t>& bytes,
               uint32_t glb, uint32_t next) {
    std::vector<uint32_t> words = WordsFromBytes({bytes.begin(), bytes.begin() + 16});
    state[name + ".PtrComp"] = PointerName(words[0], glb, next);
    state[name + ".Discr"] = std::to_string(int32_t(words[1]));
    state[name + ".EnumComp"] = std::to_string(int32_t(words[2]));
    state[name + ".IntComp"] = std::to_string(int32_t(words[3]));
    std::string text(bytes.begin() + 16, bytes.begin() + 16 + 30);
    state[name + ".StringComp"] = text.substr(0, text.find('\0'));
}

// The globals and both records as the host program prints them.
State TargetState(Simulator& sim) {
    State state;
    std::vector<uint8_t> globals, glb, next;
    EXPECT_TRUE(sim.Read(0x80003000, 0x1A, &globals));
    std::vector<uint32_t> words = WordsFromBytes(globals);
    state["Version"] = std::string(globals.begin(), globals.begin() + 3);
    state["ChkData"] = std::to_string(int32_t(words[1]));
    state["IntGlob"] = std::to_string(int32_t(words[2]));
    state["BoolGlob"] = std::to_string(int32_t(words[3]));
    state["Char1Glob"] = std::string(1, char(globals[0x18]));
    state["Char2Glob"] = std::string(1, char(globals[0x19]));
    EXPECT_TRUE(sim.Read(words[4], kRecordSize, &glb));
    EXPECT_TRUE(sim.Read(words[5], kRecordSize, &next));
    AddRecord(state, "PtrGlb", glb, words[4], words[5]);
    AddRecord(state, "PtrGlbNext", next, words[4], words[5]);
    return state;
}

State HostState(int runs) {
    ProcessResult run = RunProcess({BuildDir() + "/tests/oracle/dry_host", std::to_string(runs)});
    EXPECT_EQ(run.exitStatus, 0) << "dry_host";
    State state;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        size_t space = line.find(' ');
        if (space != std::string::npos) state[line.substr(0, space)] = line.substr(space + 1);
    }
    return state;
}

// The published final values of Dhrystone. This build never calls Proc8,
// which is what sets IntGlob to 5; so IntGlob stays 0, and PtrGlb->IntComp,
// which Proc3 sets to 10 + 2 + IntGlob, is 12 instead of 17.
const std::pair<const char*, const char*> kPublished[] = {
    {"Version", "1.1"},
    {"IntGlob", "0"},  // published 5
    {"BoolGlob", "1"},
    {"Char1Glob", "A"},
    {"Char2Glob", "B"},
    {"PtrGlb.PtrComp", "PtrGlbNext"},
    {"PtrGlb.Discr", "0"},
    {"PtrGlb.EnumComp", "2"},
    {"PtrGlb.IntComp", "12"},  // published 17
    {"PtrGlb.StringComp", "DHRYSTONE PROGRAM, SOME STRING"},
    {"PtrGlbNext.PtrComp", "PtrGlbNext"},
    {"PtrGlbNext.Discr", "0"},
    {"PtrGlbNext.EnumComp", "1"},
    {"PtrGlbNext.IntComp", "18"},
    {"PtrGlbNext.StringComp", "DHRYSTONE PROGRAM, SOME STRING"},
};

class DryRuns : public DryProgram, public ::testing::WithParamInterface<int> {};

// A stop at Proc0's entry comes after the previous run has returned and
// before the next one touches its frame, so the records are still there.
TEST_P(DryRuns, ResultsMatchPublishedValuesAndHostBuild) {
    const int runs = GetParam();
    ASSERT_TRUE(sim_.Load(*image_));
    RunToBreakpoint(Symbol("Proc0"), runs + 1);
    State target = TargetState(sim_);
    for (const auto& [key, value] : kPublished) EXPECT_EQ(target[key], value) << key;
    EXPECT_EQ(target, HostState(runs));
}

// One run, one pass of main (three runs), and runs into the third pass.
INSTANTIATE_TEST_SUITE_P(Proc0Runs, DryRuns, ::testing::Values(1, 3, 7));

}  // namespace
}  // namespace oracle
