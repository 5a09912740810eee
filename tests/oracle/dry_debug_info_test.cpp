// dry's DWARF 2 information as gcc writes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "oracle/dry_fixture.h"
#include "oracle/dwarf_walk.h"

namespace oracle {
namespace {

const std::vector<uint8_t>& SectionBytes(const ElfImage& image, const char* name)
{
    static const std::vector<uint8_t> none;
    const ElfSection* s = image.Section(name);
    EXPECT_NE(s, nullptr) << name;
    return s ? s->bytes : none;
}

class DryDebugInfo : public DryProgram {
protected:
    void SetUp() override
    {
        DryProgram::SetUp();
        std::string error;
        ASSERT_TRUE(WalkDwarfInfo(SectionBytes(*image_, ".debug_info"), SectionBytes(*image_, ".debug_abbrev"),
                                  SectionBytes(*image_, ".debug_str"), &dies_, &error))
            << error;
    }

    const DwarfDie* Find(const std::string& name, uint32_t tag) const
    {
        for (const DwarfDie& d : dies_)
            if (d.name == name && d.tag == tag)
                return &d;
        return nullptr;
    }

    // The DIEs directly below `parent`.
    std::vector<const DwarfDie*> Children(const DwarfDie* parent) const
    {
        std::vector<const DwarfDie*> kids;
        size_t i = size_t(parent - dies_.data()) + 1;
        for (; i < dies_.size() && dies_[i].depth > parent->depth; ++i)
            if (dies_[i].depth == parent->depth + 1)
                kids.push_back(&dies_[i]);
        return kids;
    }

    static constexpr uint32_t kTagCompileUnit = 0x11, kTagSubprogram = 0x2E, kTagVariable = 0x34, kTagParameter = 0x05;
    static constexpr uint32_t kAtLocation = 0x02, kAtLowPc = 0x11, kAtFrameBase = 0x40;
    std::vector<DwarfDie> dies_;
};

// One unit whose abbreviation codes grow from 1 (the debugger's reader ends
// a table at a code that does not grow), with the program's names, inline
// or in .debug_str, and references that all lead to a DIE.
TEST_F(DryDebugInfo, HasOneUnitWhoseNamesAndReferencesResolve)
{
    std::vector<uint64_t> codes = AbbrevCodes(SectionBytes(*image_, ".debug_abbrev"), 0);
    for (size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(codes[i], i + 1);

    ASSERT_FALSE(dies_.empty());
    EXPECT_EQ(dies_[0].tag, kTagCompileUnit);
    EXPECT_EQ(WordsFromBytes(dies_[0].attributes[kAtLowPc]), std::vector<uint32_t>{0x8000027C});
    EXPECT_EQ(std::count_if(dies_.begin(), dies_.end(), [](const DwarfDie& d) { return d.depth == 0; }), 1);
    for (const char* name : {"main", "Proc0", "Proc7", "Func3", "IntGlob", "PtrGlb", "EnumLoc", "IntLoc"})
        EXPECT_TRUE(std::any_of(dies_.begin(), dies_.end(), [&](const DwarfDie& d) { return d.name == name; })) << name;

    std::set<uint32_t> offsets;
    for (const DwarfDie& d : dies_)
        offsets.insert(d.offset);
    for (const DwarfDie& d : dies_)
        for (const auto& [attribute, target] : d.references)
            EXPECT_TRUE(offsets.count(target)) << d.name << " attribute 0x" << std::hex << attribute;
}

// A frame base is the stack pointer: DW_OP_breg29 0 in a leaf function, a
// location list of DW_OP_breg29 offsets in a function with a frame.
TEST_F(DryDebugInfo, FrameBasesAreTheStackPointerAndLeafParametersRegisters)
{
    const std::vector<uint8_t>& loc = SectionBytes(*image_, ".debug_loc");
    for (const DwarfDie& d : dies_) {
        if (d.tag != kTagSubprogram || !d.attributes.count(kAtLowPc))
            continue;
        const std::vector<uint8_t>& base = d.attributes.at(kAtFrameBase);
        if (base.size() != 4) {
            EXPECT_EQ(base, (std::vector<uint8_t>{2, 0x8D, 0})) << d.name;
            continue;
        }
        std::vector<LocationEntry> list = LocationList(loc, WordsFromBytes(base).at(0));
        ASSERT_FALSE(list.empty()) << d.name;
        for (const LocationEntry& e : list)
            EXPECT_EQ(e.expression.at(0), 0x8D) << d.name;
    }

    const DwarfDie* proc7 = Find("Proc7", kTagSubprogram);
    ASSERT_NE(proc7, nullptr);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> params;
    for (const DwarfDie* kid : Children(proc7))
        if (kid->tag == kTagParameter)
            params.emplace_back(kid->name, kid->attributes.at(kAtLocation));
    EXPECT_EQ(params,
              (std::vector<std::pair<std::string, std::vector<uint8_t>>>{
                  {"IntParI1", {1, 0x54}}, {"IntParI2", {1, 0x55}}, {"IntParOut", {1, 0x56}}}));
}

// Proc0's records, frame-relative in the debug information, must be where
// PtrGlb and PtrGlbNext point while Proc0 runs (its frame seen from Proc1):
// at Proc0's pc the frame base is the stack pointer plus the offset of its
// location-list entry.
TEST_F(DryDebugInfo, FrameOffsetsOfProc0RecordsMatchTheRunningProgram)
{
    // A block {length, DW_OP_fbreg, SLEB128 offset}.
    auto offsetOf = [&](const char* name) -> int64_t {
        const DwarfDie* v = Find(name, kTagVariable);
        std::vector<uint8_t> block;
        if (v && v->attributes.count(kAtLocation))
            block = v->attributes.at(kAtLocation);
        if (block.size() < 3 || block[1] != 0x91) {
            ADD_FAILURE() << name << " has no frame-relative location";
            return 0;
        }
        return Sleb(block, 2);
    };
    const DwarfDie* proc0 = Find("Proc0", kTagSubprogram);
    ASSERT_NE(proc0, nullptr);
    const std::vector<uint8_t>& base = proc0->attributes.at(kAtFrameBase);
    ASSERT_EQ(base.size(), 4u) << "a location list";
    std::vector<LocationEntry> list = LocationList(SectionBytes(*image_, ".debug_loc"), WordsFromBytes(base).at(0));

    ASSERT_TRUE(sim_.Load(*image_));
    RunToBreakpoint(Symbol("Proc1"), 1);
    uint32_t sp = Register(29), pc = Register(31) - 8;   // the call in Proc0
    uint32_t unitBase = 0x8000027C;
    auto entry = std::find_if(list.begin(), list.end(), [&](const LocationEntry& e) {
        return pc >= unitBase + e.begin && pc < unitBase + e.end;
    });
    ASSERT_NE(entry, list.end());
    ASSERT_EQ(entry->expression.at(0), 0x8D);
    uint32_t frameBase = uint32_t(sp + Sleb(entry->expression, 1));
    EXPECT_EQ(sim_.ReadWord(Symbol("PtrGlb")), uint32_t(frameBase + offsetOf("GlbRecord")));
    EXPECT_EQ(sim_.ReadWord(Symbol("PtrGlbNext")), uint32_t(frameBase + offsetOf("GlbNextRecord")));
}

// gcc writes a version 3 line program even for DWARF 2 information.
TEST_F(DryDebugInfo, LineProgramIsVersion3AndStartsAtMain)
{
    const std::vector<uint8_t>& line = SectionBytes(*image_, ".debug_line");
    ASSERT_GT(line.size(), 20u);
    EXPECT_EQ(line[4] << 8 | line[5], 3) << "version";
    EXPECT_EQ(line[10], 1) << "minimum_instruction_length";
    EXPECT_EQ(line[14], 13) << "opcode_base";
    EXPECT_EQ(WordsFromBytes({line.begin(), line.begin() + 4}).at(0) + 4, line.size()) << "one program";
    // The first DW_LNE_set_address of the program is main.
    size_t start = 10 + WordsFromBytes({line.begin() + 6, line.begin() + 10}).at(0);
    const std::vector<uint8_t> setAddress{0, 5, 2};
    auto at = std::search(line.begin() + long(start), line.end(), setAddress.begin(), setAddress.end());
    ASSERT_LT(size_t(at - line.begin()) + 7, line.size());
    EXPECT_EQ(WordsFromBytes({at + 3, at + 7}).at(0), 0x8000027Cu);
}

}   // namespace
}   // namespace oracle
