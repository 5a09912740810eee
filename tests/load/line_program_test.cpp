// Line tables that gcc writes in one form only: line programs of other
// versions and opcode bases (with an opcode the reader does not know and a
// file defined inside the program), and the older source-info pair.
#include <gtest/gtest.h>

#include <filesystem>

#include "load/elf_builder.h"
#include "load/load_fixture.h"
#include "program/modules.h"

namespace {

constexpr uint32_t kText = 0x80000000;
const uint8_t kStandardLengths[] = {0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1};

struct LineProgramCase {
    uint16_t version;
    uint8_t opcodeBase;
    uint8_t lineRange;
    uint32_t start;   // the sequence's first address
};

// a.c line 10 at start, 11 at start + 4; then, in b.c defined by the
// program, line 16 at start + 12.
ByteString LineProgram(const LineProgramCase& c)
{
    ByteString header{1, 1, 0xFB, c.lineRange, c.opcodeBase};
    for (int op = 1; op < c.opcodeBase; ++op)
        header.push_back(op <= 12 ? kStandardLengths[op - 1] : 1);
    header.push_back(0);   // no include directory
    PutText(header, "a.c");
    Append(header, {0, 0, 0, 0});
    ByteString program{0, 5, 2};
    PutWord(program, c.start);
    Append(program, {3, 9, 1});   // advance_line 9, copy
    if (c.opcodeBase > 13)
        Append(program, {13, 0x7F});   // a standard opcode of a later version, one operand
    program.push_back(static_cast<uint8_t>(c.opcodeBase + 4 * 14 + 6));   // address + 4, line + 1
    Append(program, {0, 8, 3});
    PutText(program, "b.c");
    Append(program, {0, 0, 0});
    Append(program, {4, 2, 2, 8, 3, 5, 1, 2, 4, 0, 1, 1});
    ByteString unit;
    PutHalf(unit, c.version);
    PutWord(unit, static_cast<uint32_t>(header.size()));
    Append(unit, header);
    Append(unit, program);
    ByteString section;
    PutWord(section, static_cast<uint32_t>(unit.size()));
    Append(section, unit);
    return section;
}

std::string Built(const std::string& name, const std::vector<BuiltSection>& sections)
{
    std::string path = (std::filesystem::current_path() / name).string();
    std::vector<BuiltSection> all{{".text", 1, 6, kText, ByteString(16, 0)}};
    all.insert(all.end(), sections.begin(), sections.end());
    WriteElf(path, all);
    return path;
}

class LineProgramTest : public LoadSession {
protected:
    // "FILE:line" of the entry at the address, "" when none is there.
    static std::string LineAt(uint32_t address)
    {
        uint32_t line = 0;
        const char* file = FindLineByAddress(address, &line);
        return file ? std::string(file) + ":" + std::to_string(line & 0x7FFF) : "";
    }
};

TEST_F(LineProgramTest, VersionsAndOpcodeBasesAreReadAlike)
{
    const LineProgramCase cases[] = {{2, 10, 14, kText}, {3, 13, 14, kText}, {3, 14, 14, kText}};
    for (const LineProgramCase& c : cases) {
        std::string file = Built("lines.elf", {{".debug_line", 0x7000001e, 0, 0, LineProgram(c)}});
        std::string out = Run("L " + file);
        SCOPED_TRACE("version " + std::to_string(c.version) + ", opcode base " + std::to_string(c.opcodeBase));
        EXPECT_NE(out.find("Complete"), std::string::npos) << out;
        EXPECT_EQ(LineAt(kText), "A.C:10");
        EXPECT_EQ(LineAt(kText + 4), "A.C:11");
        EXPECT_EQ(LineAt(kText + 12), "B.C:16");
    }
}

// The program loads without the lines of a line program it cannot read,
// and without those of a sequence the linker discarded to address 0.
TEST_F(LineProgramTest, UnreadableOrDiscardedSequencesAddNoLines)
{
    const LineProgramCase cases[] = {{3, 13, 0, kText}, {4, 13, 14, kText}, {3, 13, 14, 0}};
    for (const LineProgramCase& c : cases) {
        std::string file = Built("lines.elf", {{".debug_line", 0x7000001e, 0, 0, LineProgram(c)}});
        std::string out = Run("L " + file);
        EXPECT_NE(out.find("Complete"), std::string::npos) << out;
        EXPECT_EQ(ModuleCount(), 0u) << "line range " << int(c.lineRange) << ", version " << c.version;
    }
}

// .debug_srcinfo names the files of a unit's part of .line; .debug_sfnames
// holds their names. Each file's entries run to the next file's or to a
// line 0.
TEST_F(LineProgramTest, SourceInfoGivesTheLinesOfEachFile)
{
    ByteString info;
    for (uint32_t v : {0u, 0u, 0u, 0u, 0xFFFFFFFFu, 8u, 0u, 28u, 6u, 0u, 0xFFFFFFFFu})
        PutWord(info, v);
    ByteString names;
    PutText(names, "one.c");
    PutText(names, "two.c");
    ByteString line;
    PutWord(line, 48);
    PutWord(line, kText);
    for (auto [number, offset] : {std::pair{5u, 0u}, {6u, 4u}, {9u, 8u}, {0u, 12u}}) {
        PutWord(line, number);
        PutHalf(line, 0xFFFF);
        PutWord(line, offset);
    }
    std::string file =
        Built("srcinfo.elf",
              {{".line", 1, 0, 0, line}, {".debug_srcinfo", 1, 0, 0, info}, {".debug_sfnames", 1, 0, 0, names}});
    std::string out = Run("L " + file);
    EXPECT_NE(out.find("Complete"), std::string::npos) << out;
    EXPECT_EQ(LineAt(kText), "ONE.C:5");
    EXPECT_EQ(LineAt(kText + 4), "ONE.C:6");
    EXPECT_EQ(LineAt(kText + 8), "TWO.C:9");
    EXPECT_EQ(LineAt(kText + 12), "");
}

}   // namespace
