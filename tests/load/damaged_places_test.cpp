// Optimised programs with the debug information of their values and
// inlined calls damaged as no compiler writes it: location expressions cut
// short inside an operation or a piece, a constant block longer than what
// holds it, a unit of another version with a length that overruns or falls
// short of its header, inlined calls whose ranges run backwards. Such a
// file is refused, or loads without what cannot be read, and neither the
// load nor a command that reads the values meets an internal error (the
// sanitizer build checks that nothing is read out of bounds).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "load/stopped_program.h"
#include "oracle/dwarf_walk.h"
#include "oracle/elf_image.h"
#include "program/inlined_blocks.h"
#include "program/load_command.h"
#include "resources/message_ids.h"

namespace {

using Patches = std::map<size_t, std::vector<uint8_t>>;

constexpr uint32_t kTagCompileUnit = 0x11, kTagInlinedSubroutine = 0x1D, kTagVariable = 0x34;
constexpr uint32_t kTagParameter = 0x05;
constexpr uint32_t kAttributeLocation = 0x02, kAttributeConstValue = 0x1C, kAttributeLowPc = 0x11;
constexpr uint32_t kAttributeHighPc = 0x12, kAttributeRanges = 0x55;
constexpr uint8_t kOpConst4u = 0x0C, kOpPiece = 0x93, kUlebMore = 0x80;
constexpr size_t kLocationEntryHead = 10;   // begin, end and the expression's length

uint32_t BigWordAt(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b.at(at)) << 24 | uint32_t(b.at(at + 1)) << 16 | uint32_t(b.at(at + 2)) << 8 | b.at(at + 3);
}

std::vector<uint8_t> BigWord(uint32_t value)
{
    return {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
}

// A big-endian program's sections and DIEs, as the oracle reads them.
struct DwarfImage {
    oracle::ElfImage elf;
    std::vector<oracle::DwarfDie> dies;

    explicit DwarfImage(const std::string& file)
    {
        std::string error;
        std::optional<oracle::ElfImage> image = oracle::ReadElfImage(file, &error);
        EXPECT_TRUE(image) << error;
        if (!image)
            return;
        elf = *image;
        EXPECT_TRUE(
            oracle::WalkDwarfInfo(Bytes(".debug_info"), Bytes(".debug_abbrev"), Bytes(".debug_str"), &dies, &error))
            << error;
    }
    const std::vector<uint8_t>& Bytes(const char* name) const
    {
        static const std::vector<uint8_t> none;
        const oracle::ElfSection* s = elf.Section(name);
        return s ? s->bytes : none;
    }
    // The section offset of the DIE's raw attribute value, searched for
    // between the DIE and the next.
    size_t ValueOffset(size_t die, uint32_t attribute) const
    {
        const std::vector<uint8_t>& info = Bytes(".debug_info");
        const std::vector<uint8_t>& value = dies[die].attributes.at(attribute);
        const size_t end = die + 1 < dies.size() ? dies[die + 1].offset : info.size();
        for (size_t at = dies[die].offset; at + value.size() <= end; ++at)
            if (std::equal(value.begin(), value.end(), info.begin() + at))
                return at;
        ADD_FAILURE() << "no value of attribute " << attribute << " in DIE " << dies[die].offset;
        return 0;
    }
    // The DIEs with the tag and the attribute.
    std::vector<size_t> With(uint32_t tag, uint32_t attribute) const
    {
        std::vector<size_t> found;
        for (size_t i = 0; i < dies.size(); ++i)
            if (dies[i].tag == tag && dies[i].attributes.count(attribute))
                found.push_back(i);
        return found;
    }
    // The section offsets of the expressions of every location list that a
    // variable or parameter names, with their lengths.
    std::vector<std::pair<size_t, size_t>> ListedExpressions() const
    {
        const std::vector<uint8_t>& loc = Bytes(".debug_loc");
        std::vector<std::pair<size_t, size_t>> found;
        for (uint32_t tag : {kTagVariable, kTagParameter})
            for (size_t die : With(tag, kAttributeLocation)) {
                const std::vector<uint8_t>& v = dies[die].attributes.at(kAttributeLocation);
                if (v.size() != 4)
                    continue;   // an expression of its own, not a list
                for (size_t at = BigWordAt(v, 0); at + 8 <= loc.size();) {
                    const uint32_t begin = BigWordAt(loc, at), end = BigWordAt(loc, at + 4);
                    if (begin == 0 && end == 0)
                        break;
                    if (begin == 0xFFFFFFFF) {
                        at += 8;
                        continue;
                    }
                    const size_t length = size_t(loc.at(at + 8)) << 8 | loc.at(at + 9);
                    found.push_back({at + kLocationEntryHead, length});
                    at += kLocationEntryHead + length;
                }
            }
        return found;
    }
};

class DamagedPlaces : public StoppedProgram {
protected:
    static std::string Program(const std::string& name) { return oracle::BuildDir() + "/tests/load/" + name + ".elf"; }

    // Loads the damaged copy: false when it is refused. Neither the load
    // nor a command after it may meet an internal error.
    bool LoadDamaged(const std::string& what, const std::string& file)
    {
        const std::string out = Run("L " + file);
        EXPECT_EQ(out.find(InternalError()), std::string::npos) << what << "\n" << out;
        return out.find(Message(kMessageLoadErrorBase + kLoadBadFormat)) == std::string::npos;
    }
    void Read(const std::string& what, const std::vector<std::string>& commands)
    {
        for (const std::string& command : commands) {
            const std::string shown = Run(command);
            EXPECT_EQ(shown.find(InternalError()), std::string::npos) << what << ": " << command << "\n" << shown;
        }
    }
    static std::string InternalError() { return Message(kMessageInternalError).substr(1); }   // after its line feed
};

// Every location-list expression of the places program with its last
// byte made the start of an operation or piece size that runs past it.
TEST_F(DamagedPlaces, ExpressionsCutShortInAnOperationOrAPiece)
{
    const std::string good = Program("places-O1");
    const DwarfImage image(good);
    const size_t loc = Section(good, ".debug_loc").offset;
    Patches operations, pieces;
    for (const auto& [at, length] : image.ListedExpressions()) {
        if (length == 0)
            continue;
        const std::vector<uint8_t>& bytes = image.Bytes(".debug_loc");
        operations[loc + at + length - 1] = {kOpConst4u};
        bool piece = false;
        for (size_t i = at; i + 1 < at + length; ++i)
            piece |= bytes[i] == kOpPiece;
        if (piece)
            pieces[loc + at + length - 1] = {uint8_t(bytes[at + length - 1] | kUlebMore)};
    }
    ASSERT_FALSE(operations.empty());
    ASSERT_FALSE(pieces.empty());
    SetUpBoard(false);
    const std::vector<std::string> reads = {"? t", "? o", "? k", "? n", "? m", "? m.len", "? *", "K"};
    for (const auto& [what, patches] :
         {std::pair{"an operation cut short", operations}, {"a piece cut short", pieces}}) {
        if (!LoadDamaged(what, Patched(good, "damaged.elf", patches)))
            continue;   // refused: nothing to run
        RunTo(Address("offset"));
        Read(what, reads);
    }
}

// The 8-byte constant block of the clones program made longer than its
// unit, and shorter than its type.
TEST_F(DamagedPlaces, ConstantBlockLongerThanItsUnitOrShorterThanItsType)
{
    const std::string good = Program("clones-O2");
    const DwarfImage image(good);
    const size_t info = Section(good, ".debug_info").offset;
    std::vector<Patches> damages;
    for (size_t die : image.With(kTagVariable, kAttributeConstValue))
        if (image.dies[die].attributes.at(kAttributeConstValue).size() == 9)   // block1 of 8 bytes
            for (uint8_t length : {uint8_t(0xFF), uint8_t(7)})
                damages.push_back({{info + image.ValueOffset(die, kAttributeConstValue), {length}}});
    for (size_t die : image.With(kTagParameter, kAttributeConstValue))
        if (image.dies[die].attributes.at(kAttributeConstValue).size() == 9)
            for (uint8_t length : {uint8_t(0xFF), uint8_t(7)})
                damages.push_back({{info + image.ValueOffset(die, kAttributeConstValue), {length}}});
    ASSERT_FALSE(damages.empty());
    SetUpBoard(false);
    for (const Patches& patches : damages)
        if (LoadDamaged("a constant block of another length", Patched(good, "damaged.elf", patches)))
            Read("a constant block of another length", {"? *", "T", "K"});
}

// The DWARF 5 unit of the mixed program with a length past the section's
// end, and one shorter than its own header.
TEST_F(DamagedPlaces, UnitOfAnotherVersionWithABadLength)
{
    const std::string good = Program("mixed-dwarf5");
    const std::vector<char> bytes = Bytes(good);
    const SectionPlace info = Section(good, ".debug_info");
    std::vector<uint8_t> section(bytes.begin() + info.offset, bytes.end());
    size_t unit = 0;
    while (unit + 6 <= section.size() && (section[unit + 4] << 8 | section[unit + 5]) != 5)
        unit += 4 + BigWordAt(section, unit);
    ASSERT_LT(unit + 6, section.size()) << "no DWARF 5 unit";
    SetUpBoard(false);
    for (uint32_t length : {0xFFFFFFF0u, 2u, 8u}) {
        const std::string what = "a DWARF 5 unit of length " + std::to_string(length);
        if (LoadDamaged(what, Patched(good, "damaged.elf", {{info.offset + unit, BigWord(length)}})))
            Read(what, {"? counter", "BP bump", "BC *"});
    }
}

// The calls program's inlined calls with their ranges turned back to front
// (begin after end): each range that runs backwards gives no code, and
// a block is entered where its remaining code begins.
TEST_F(DamagedPlaces, InlinedCallsWithRangesThatRunBackwards)
{
    const std::string good = Program("calls-O2");
    const DwarfImage image(good);
    const std::vector<uint8_t>& ranges = image.Bytes(".debug_ranges");
    const size_t rangesAt = Section(good, ".debug_ranges").offset, info = Section(good, ".debug_info").offset;
    // An inlined call over two ranges: its second range, reversed and moved
    // below the first, then the low and high pc of a call of one range
    // swapped.
    std::optional<size_t> split;
    for (size_t die : image.With(kTagInlinedSubroutine, kAttributeRanges)) {
        const size_t at = BigWordAt(image.dies[die].attributes.at(kAttributeRanges), 0);
        if (at + 24 <= ranges.size() && BigWordAt(ranges, at + 16) == 0 && BigWordAt(ranges, at + 20) == 0) {
            split = at;
            break;
        }
    }
    ASSERT_TRUE(split) << "no inlined call of two ranges";
    const uint32_t begin = BigWordAt(ranges, *split);
    Patches reversed{{rangesAt + *split + 8, BigWord(begin - 0x10)}, {rangesAt + *split + 12, BigWord(begin - 0x20)}};
    std::vector<size_t> single = image.With(kTagInlinedSubroutine, kAttributeLowPc);
    ASSERT_FALSE(single.empty());
    const size_t low = image.ValueOffset(single[0], kAttributeLowPc),
                 high = image.ValueOffset(single[0], kAttributeHighPc);
    const Patches swapped{{info + low, image.dies[single[0]].attributes.at(kAttributeHighPc)},
                          {info + high, image.dies[single[0]].attributes.at(kAttributeLowPc)}};

    uint32_t base = 0;   // the unit's, which its ranges count from
    for (size_t die : image.With(kTagCompileUnit, kAttributeLowPc))
        base = BigWordAt(image.dies[die].attributes.at(kAttributeLowPc), 0);
    const uint32_t entry = base + begin;

    SetUpBoard(false);
    LoadFile(good);
    const InlinedBlock* call = GetInlinedBlock(InlinedCallAt(entry));
    ASSERT_NE(call, nullptr) << "no call at " << std::hex << entry << " in the good file";
    ASSERT_EQ(call->entry, entry);
    if (LoadDamaged("a range that runs backwards", Patched(good, "damaged.elf", reversed))) {
        Read("a range that runs backwards", {"T", "K"});
        call = GetInlinedBlock(InlinedCallAt(entry));
        ASSERT_NE(call, nullptr) << "the call's entry is lost";
        EXPECT_EQ(call->entry, entry);
    }
    if (LoadDamaged("low and high pc swapped", Patched(good, "damaged.elf", swapped)))
        Read("low and high pc swapped", {"T", "K"});
}

}   // namespace
