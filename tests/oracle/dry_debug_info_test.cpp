// dry's DWARF 2 information in the form the debugger's readers take in full.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "oracle/dry_fixture.h"
#include "oracle/dwarf_walk.h"

namespace oracle {
namespace {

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
    // The program opens with DW_LNE_set_address at main.
    size_t start = 10 + WordsFromBytes({line.begin() + 6, line.begin() + 10}).at(0);
    ASSERT_LT(start + 7, line.size());
    EXPECT_EQ(std::vector<uint8_t>(line.begin() + start, line.begin() + start + 3), (std::vector<uint8_t>{0, 5, 2}));
    EXPECT_EQ(WordsFromBytes({line.begin() + start + 3, line.begin() + start + 7}).at(0), 0x8000027Cu);
}

}  // namespace
}  // namespace oracle
