// The sample program dry: its layout, its start-up code, and its Dhrystone
// results in the simulator against the published values and against the
// same source built for the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "oracle/dwarf_walk.h"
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

const std::vector<uint8_t>& SectionBytes(const ElfImage& image, const char* name) {
    static const std::vector<uint8_t> none;
    const ElfSection* s = image.Section(name);
    EXPECT_NE(s, nullptr) << name;
    return s ? s->bytes : none;
}

class DryDebugInfo : public DryProgram {
protected:
    void SetUp() override {
        DryProgram::SetUp();
        std::string error;
        ASSERT_TRUE(WalkDwarfInfo(SectionBytes(*image_, ".debug_info"),
                                  SectionBytes(*image_, ".debug_abbrev"), &dies_, &error))
            << error;
    }

    const DwarfDie* Find(const std::string& name, uint32_t tag) const {
        for (const DwarfDie& d : dies_)
            if (d.name == name && d.tag == tag) return &d;
        return nullptr;
    }

    // The DIEs directly below `parent`.
    std::vector<const DwarfDie*> Children(const DwarfDie* parent) const {
        std::vector<const DwarfDie*> kids;
        size_t i = size_t(parent - dies_.data()) + 1;
        for (; i < dies_.size() && dies_[i].depth > parent->depth; ++i)
            if (dies_[i].depth == parent->depth + 1) kids.push_back(&dies_[i]);
        return kids;
    }

    static constexpr uint32_t kTagCompileUnit = 0x11, kTagSubprogram = 0x2E,
                              kTagVariable = 0x34, kTagParameter = 0x05;
    static constexpr uint32_t kAtLocation = 0x02, kAtLowPc = 0x11, kAtFrameBase = 0x40;
    std::vector<DwarfDie> dies_;
};

// The debugger's reader keeps no name given by reference (.debug_str), takes
// only DWARF 2 forms and ends an abbreviation table at a code that does not
// grow; the walk above fails on any other form.
TEST_F(DryDebugInfo, HasOneUnitOfReadableFormsWithInlineNames) {
    EXPECT_EQ(image_->Section(".debug_str"), nullptr);
    std::vector<uint64_t> codes = AbbrevCodes(SectionBytes(*image_, ".debug_abbrev"), 0);
    for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(codes[i], i + 1);

    ASSERT_FALSE(dies_.empty());
    EXPECT_EQ(dies_[0].tag, kTagCompileUnit);
    EXPECT_EQ(WordsFromBytes(dies_[0].attributes[kAtLowPc]), std::vector<uint32_t>{0x8000027C});
    EXPECT_EQ(std::count_if(dies_.begin(), dies_.end(), [](const DwarfDie& d) { return d.depth == 0; }), 1);
    for (const char* name : {"main", "Proc0", "Proc7", "Func3", "IntGlob", "PtrGlb", "EnumLoc", "IntLoc"})
        EXPECT_TRUE(std::any_of(dies_.begin(), dies_.end(), [&](const DwarfDie& d) { return d.name == name; }))
            << name;

    std::set<uint32_t> offsets;
    for (const DwarfDie& d : dies_) offsets.insert(d.offset);
    for (const DwarfDie& d : dies_)
        for (const auto& [attribute, target] : d.references)
            EXPECT_TRUE(offsets.count(target)) << d.name << " attribute 0x" << std::hex << attribute;
}

TEST_F(DryDebugInfo, FrameBasesAreTheStackPointerAndLeafParametersRegisters) {
    for (const DwarfDie& d : dies_) {
        if (d.tag == kTagSubprogram && d.attributes.count(kAtLowPc)) {
            EXPECT_EQ(d.attributes.at(kAtFrameBase), (std::vector<uint8_t>{1, 0x6D})) << d.name;
        }
    }

    const DwarfDie* proc7 = Find("Proc7", kTagSubprogram);
    ASSERT_NE(proc7, nullptr);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> params;
    for (const DwarfDie* kid : Children(proc7))
        if (kid->tag == kTagParameter) params.emplace_back(kid->name, kid->attributes.at(kAtLocation));
    EXPECT_EQ(params, (std::vector<std::pair<std::string, std::vector<uint8_t>>>{
                          {"IntParI1", {1, 0x54}}, {"IntParI2", {1, 0x55}}, {"IntParOut", {1, 0x56}}}));
}

// Proc0's records, frame-relative in the debug information, must be where
// PtrGlb and PtrGlbNext point while Proc0 runs (its frame seen from Proc1).
TEST_F(DryDebugInfo, FrameOffsetsOfProc0RecordsMatchTheRunningProgram) {
    // A block {length, DW_OP_fbreg, SLEB128 offset}.
    auto offsetOf = [&](const char* name) -> int64_t {
        const DwarfDie* v = Find(name, kTagVariable);
        std::vector<uint8_t> block;
        if (v && v->attributes.count(kAtLocation)) block = v->attributes.at(kAtLocation);
        if (block.size() < 3 || block[1] != 0x91) {
            ADD_FAILURE() << name << " has no frame-relative location";
            return 0;
        }
        int64_t value = 0;
        int shift = 0;
        for (size_t i = 2; i < block.size(); ++i, shift += 7) value |= int64_t(block[i] & 0x7F) << shift;
        if (block.back() & 0x40) value -= int64_t(1) << shift;
        return value;
    };
    ASSERT_TRUE(sim_.Load(*image_));
    RunToBreakpoint(Symbol("Proc1"), 1);
    uint32_t sp = Register(29);
    EXPECT_EQ(sim_.ReadWord(Symbol("PtrGlb")), uint32_t(sp + offsetOf("GlbRecord")));
    EXPECT_EQ(sim_.ReadWord(Symbol("PtrGlbNext")), uint32_t(sp + offsetOf("GlbNextRecord")));
}

TEST_F(DryDebugInfo, LineProgramIsVersion2WithNineStandardOpcodes) {
    const std::vector<uint8_t>& line = SectionBytes(*image_, ".debug_line");
    ASSERT_GT(line.size(), 20u);
    EXPECT_EQ(line[4] << 8 | line[5], 2) << "version";
    EXPECT_EQ(line[10], 1) << "minimum_instruction_length";
    EXPECT_EQ(line[14], 10) << "opcode_base";
    EXPECT_EQ(WordsFromBytes({line.begin(), line.begin() + 4}).at(0) + 4, line.size()) << "one program";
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
