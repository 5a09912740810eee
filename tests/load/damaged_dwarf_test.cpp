// The compiler's output with its debug information damaged as no compiler
// writes it: a type that refers to itself, line programs whose line range
// turns their rows into nonsense. Such a file is refused, or loads without
// what cannot be read; the program's code stays as it is in the file, and
// no command meets an internal error.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <vector>

#include "load/load_fixture.h"
#include "oracle/dwarf_walk.h"
#include "oracle/elf_image.h"
#include "program/load_command.h"
#include "resources/message_ids.h"

namespace {

constexpr uint32_t kTagCompileUnit = 0x11, kTagPointer = 0x0F, kTagVariable = 0x34, kAttributeType = 0x49;
constexpr size_t kUnitHeaderSize = 11;                       // DWARF 2 .debug_info unit header
constexpr size_t kLineRangeOffset = 13;                      // in a .debug_line unit header
constexpr uint32_t kCode = 0x80000000, kCodeBytes = 0x400;   // the test program's code, and more

using Patches = std::map<size_t, std::vector<uint8_t>>;

std::vector<uint8_t> BigWord(uint32_t value)
{
    return {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
}

uint32_t BigWordAt(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes.at(at)) << 24 | uint32_t(bytes.at(at + 1)) << 16 | uint32_t(bytes.at(at + 2)) << 8 |
        bytes.at(at + 3);
}

class SelfReferringDwarfTest : public LoadSession {
protected:
    // The file as the oracle reads it; an empty image when it cannot.
    static oracle::ElfImage Image(const std::string& file)
    {
        std::string error;
        std::optional<oracle::ElfImage> image = oracle::ReadElfImage(file, &error);
        EXPECT_TRUE(image) << error;
        return image ? *image : oracle::ElfImage{};
    }

    static const std::vector<uint8_t>& SectionBytes(const oracle::ElfImage& image, const char* name)
    {
        const oracle::ElfSection* section = image.Section(name);
        EXPECT_NE(section, nullptr) << name;
        static const std::vector<uint8_t> none;
        return section ? section->bytes : none;
    }

    // The pointer type of the variable refers to itself: its type reference
    // (a unit-relative ref4) names its own DIE.
    static Patches SelfPointer(const std::string& file, const char* variable)
    {
        const oracle::ElfImage image = Image(file);
        const std::vector<uint8_t>& info = SectionBytes(image, ".debug_info");
        std::vector<oracle::DwarfDie> dies;
        std::string error;
        EXPECT_TRUE(oracle::WalkDwarfInfo(info, SectionBytes(image, ".debug_abbrev"), SectionBytes(image, ".debug_str"),
                                          &dies, &error))
            << error;
        uint32_t unit = 0;
        for (size_t i = 0; i < dies.size(); ++i) {
            if (dies[i].tag == kTagCompileUnit)
                unit = dies[i].offset - kUnitHeaderSize;
            if (dies[i].tag != kTagVariable || dies[i].name != variable)
                continue;
            auto pointer = std::find_if(dies.begin(), dies.end(), [&](const oracle::DwarfDie& d) {
                return d.offset == dies[i].references.at(kAttributeType);
            });
            EXPECT_EQ(pointer->tag, kTagPointer) << variable;
            const uint32_t end = pointer + 1 == dies.end() ? info.size() : (pointer + 1)->offset;
            const uint32_t target = pointer->references.at(kAttributeType) - unit;
            for (uint32_t at = pointer->offset; at + 4 <= end; ++at)
                if (BigWordAt(info, at) == target)
                    return {{Section(file, ".debug_info").offset + at, BigWord(pointer->offset - unit)}};
        }
        ADD_FAILURE() << "no pointer variable " << variable << " in " << file;
        return {};
    }

    // Every line program of the file with the line range 1.
    static Patches LineRangeOne(const std::string& file)
    {
        const oracle::ElfImage image = Image(file);
        const std::vector<uint8_t>& lines = SectionBytes(image, ".debug_line");
        const size_t base = Section(file, ".debug_line").offset;
        Patches patches;
        for (size_t at = 0; at + kLineRangeOffset < lines.size(); at += 4 + BigWordAt(lines, at))
            patches[base + at + kLineRangeOffset] = {1};
        return patches;
    }

    // The first instructions of the program's code, as `U` lists them.
    std::string Code() { return Run("U 80000000"); }

    // The number of lines of a source file of the test programs, by its
    // stored (upper-case) name.
    static uint32_t SourceLines(std::string name)
    {
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        std::ifstream in(std::string(VELDRIN_SOURCE_ROOT) + "/tests/load/programs/" + name);
        uint32_t lines = 0;
        for (std::string line; std::getline(in, line);)
            ++lines;
        return lines;
    }
};

struct DamageCase {
    const char* what;
    std::function<Patches(const std::string&)> damage;
    bool refused;   // else loaded without what cannot be read
};

TEST_F(SelfReferringDwarfTest, DamagedTypesAndLineProgramsNeverReachAnInternalError)
{
    const std::string good = TestProgram("O0");
    const DamageCase cases[] = {
        {"a pointer type that points to itself", [](const std::string& f) { return SelfPointer(f, "dangling"); }, true},
        {"line programs of line range 1", [](const std::string& f) { return LineRangeOne(f); }, false},
    };
    const std::string internalError = Message(kMessageInternalError).substr(1);   // after its line feed
    Run("L " + good);
    const std::string code = Code();
    ASSERT_EQ(code.find("nop"), std::string::npos) << code;
    for (const DamageCase& c : cases) {
        const std::string damaged = Patched(good, "damaged.elf", c.damage(good));
        const std::string out = Run("L " + damaged);
        const bool refused = out.find(Message(kMessageLoadErrorBase + kLoadBadFormat)) != std::string::npos;
        EXPECT_EQ(refused, c.refused) << c.what << "\n" << out;
        for (uint32_t address = kCode; address < kCode + kCodeBytes; address += 4) {
            uint32_t line = 0;
            const char* file = FindLineByAddress(address, &line);
            EXPECT_TRUE(!file || line <= SourceLines(file)) << c.what << ": " << file << " line " << line;
        }
        for (const char* line : {"W dangling", "W nodes", "? dangling", "? *dangling", "T"}) {
            const std::string shown = Run(line);
            EXPECT_EQ(shown.find(internalError), std::string::npos) << c.what << ": " << line << "\n" << shown;
        }
        EXPECT_EQ(Code(), code) << c.what;
    }
}

}   // namespace
