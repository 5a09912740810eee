// U and UX on a program the cross compiler built, against objdump and the
// source; A writing instructions, labels, symbols and DD lists into target
// memory, and the lines it refuses; the code-position stack and V.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "engine/codepane_internal.h"
#include "engine/strfuncs.h"
#include "engine/unassemble.h"
#include "load/exec_fixture.h"
#include "program/modules.h"
#include "program/source_files.h"
#include "resources/message_ids.h"
#include "target/memory_layer.h"

namespace {

// The descriptors of this process open on the file.
int DescriptorsOn(const std::string& file)
{
    namespace fs = std::filesystem;
    const fs::path target = fs::canonical(file);
    int n = 0;
    std::error_code gone;   // the listing's own descriptor is closed by the time it is read
    for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd"))
        n += fs::read_symlink(fd.path(), gone) == target;
    return n;
}

class UnassembleAssembleTest : public ExecSession {
protected:
    void SetUp() override
    {
        ExecSession::SetUp();
        Load(TestProgram("exec"));
    }

    // objdump's words of the program, by address.
    std::map<uint32_t, uint32_t> ObjdumpWords()
    {
        std::map<uint32_t, uint32_t> words;
        static const std::regex row("^ *([0-9a-f]+):\t([0-9a-f]{8}) .*");
        for (const std::string& line : Tool("objdump", {"-d", TestProgram("exec")})) {
            std::smatch m;
            if (std::regex_match(line, m, row))
                words[std::stoul(m[1], nullptr, 16)] = std::stoul(m[2], nullptr, 16);
        }
        return words;
    }

    // "NNNN" of the line of exec.c that holds the text, or of the line
    // after it.
    static std::string LineTag(const std::string& text, int after = 0)
    {
        std::ifstream in(std::string(VELDRIN_SOURCE_ROOT) + "/tests/load/programs/exec.c");
        int n = 1;
        for (std::string line; std::getline(in, line); ++n) {
            if (line.find(text) != std::string::npos) {
                char tag[16];
                std::snprintf(tag, sizeof tag, "%04d", n + after);
                return tag;
            }
        }
        return "no such line";
    }

    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (!line.empty())
                lines.push_back(line);
        return lines;
    }
};

TEST_F(UnassembleAssembleTest, UxListsLabelsSourceAndTheWordsObjdumpShows)
{
    const uint32_t main = Symbol("main");
    const std::vector<std::string> lines = Lines(Run("UX " + Hex(main) + "," + Hex(main + 0x1C)));
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[1], "main:");
    // The source rows name the lines of exec.c that start there (gcc starts
    // a function on its opening brace).
    EXPECT_NE(lines[2].find(LineTag("int main(void)", 1)), std::string::npos) << lines[2];
    const std::map<uint32_t, uint32_t> words = ObjdumpWords();
    static const std::regex instruction("^([0-9A-F]{8}) ([0-9A-F]{8})    [A-Z].*");
    uint32_t next = main;
    bool sawLoopLine = false;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        std::smatch m;
        if (!std::regex_match(lines[i], m, instruction)) {
            sawLoopLine |= lines[i].find(LineTag("for (i = 0")) != std::string::npos;
            continue;
        }
        const uint32_t address = std::stoul(m[1], nullptr, 16);
        EXPECT_EQ(address, next) << lines[i];
        EXPECT_EQ(std::stoul(m[2], nullptr, 16), words.at(address)) << lines[i];
        next = address + 4;
    }
    EXPECT_EQ(next, main + 0x20) << "the listing ends after the end address";
    EXPECT_TRUE(sawLoopLine);
    // Without an end the listing fills the screen region but one row
    // (besides the command's echo and the prompt).
    const ScreenRegion& region = ScreenRegions[TextScreen.region];
    EXPECT_EQ(Lines(Run("UX " + Hex(main))).size() - 2, static_cast<std::size_t>(region.bottomRow - region.topRow - 1));
    EXPECT_NE(Run("UX " + Hex(main) + "," + Hex(main - 4)).find(Message(kMessageBadAddress)), std::string::npos);
}

TEST_F(UnassembleAssembleTest, UShowsDisassemblyFromTheAddressOrThePc)
{
    Run("U " + Hex(Symbol("fact")));
    EXPECT_EQ(CodePane.paneMode, kPaneDisasm);
    EXPECT_EQ(CodePane.rowValue[PaneTopRow()], Symbol("fact"));
    Run("U .");
    EXPECT_EQ(CodePane.rowValue[PaneTopRow()], Pc() & ~3u);
    EXPECT_NE(Run("U nosuchthing").find(Message(kMessageBadAddress)), std::string::npos);
}

TEST_F(UnassembleAssembleTest, AWritesInstructionsLabelsSymbolsAndDataLists)
{
    const uint32_t at = Symbol("spin");
    Run("A " + Hex(at));
    const std::string out = RunAll({
        "addiu sp,sp,-20   ; make room",
        "here:",
        "span = here * 2",   // '*' inside a line is no comment
        "* a whole-line comment",
        "DD 11,22,33",
        "sll v0,v1,20",               // refused: shift 32
        "addiu r2,r2,10000",          // refused: out of the signed range
        "beq r1,r2," + Hex(at + 2),   // refused: not a whole word
        "bogus r1",
        "sll v0,v1,1f",   // after the list, not one word further
        "break 7",
        ".",
    });
    EXPECT_EQ(ReadTargetWord(at), 0x27BDFFE0u);
    EXPECT_EQ(Symbol("here"), at + 4);
    EXPECT_EQ(Symbol("span"), (at + 4) * 2);
    EXPECT_EQ(ReadTargetWord(at + 4), 0x11u);
    EXPECT_EQ(ReadTargetWord(at + 8), 0x22u);
    EXPECT_EQ(ReadTargetWord(at + 12), 0x33u);
    EXPECT_EQ(ReadTargetWord(at + 16), 0x000317C0u);
    EXPECT_EQ(ReadTargetWord(at + 20), 0x0007000Du);
    EXPECT_EQ(AssembleNextAddress, at + 24);
    std::size_t refusals = 0;
    for (std::size_t p = out.find("\n?"); p != std::string::npos; p = out.find("\n?", p + 1))
        ++refusals;
    EXPECT_EQ(refusals, 4u) << out;
    // Each written line shows its address and word.
    EXPECT_NE(out.find(Hex(at + 16) + " 000317C0"), std::string::npos) << out;
    // A goes on where it ended.
    Run("A");
    Run("nop");
    Run("");
    EXPECT_EQ(ReadTargetWord(at + 24), 0u);
}

TEST_F(UnassembleAssembleTest, ARefusesAnUnalignedStartAnUnmappedOneAndABadList)
{
    EXPECT_NE(Run("A " + Hex(Symbol("spin") + 1)).find(Message(kMessageBadAddress)), std::string::npos);
    // Outside the memory map, for A and U alike.
    MapRange savedMap[kMemoryMapRanges];
    std::copy(std::begin(MemoryMap), std::end(MemoryMap), savedMap);
    const uint32_t savedWords = MemoryMapWords;
    MemoryMapWords = 0;
    AddMemoryMapRange(0x80000000, 0x800FFFFF);
    EXPECT_NE(Run("A 80100000").find("\n" + Message(kMessageMapError)), std::string::npos);
    EXPECT_NE(Run("U 80100000").find("\n" + Message(kMessageMapError)), std::string::npos);
    std::copy(std::begin(savedMap), std::end(savedMap), MemoryMap);
    MemoryMapWords = savedWords;
    const uint32_t at = Symbol("spin");
    const uint32_t before = ReadTargetWord(at);
    Run("A " + Hex(at));
    EXPECT_NE(Run("DD 1,,zz").find(Message(kMessageBadData)), std::string::npos);
    Run(".");
    EXPECT_EQ(ReadTargetWord(at), before) << "nothing of a bad list is written";
}

TEST_F(UnassembleAssembleTest, UpushUendUpopGoBackToTheSavedPositions)
{
    const uint32_t main = Symbol("main"), fact = Symbol("fact");
    Run("U " + Hex(main));
    CodePane.cursorRow = PaneTopRow();
    Run("UPUSH " + Hex(fact));   // saves main, then shows fact
    EXPECT_EQ(CodePane.rowValue[PaneTopRow()], fact);
    Run("UPUSH");
    ASSERT_EQ(CodePositionStack.count, 2u);
    Run("U " + Hex(main + 8));
    Run("UEND");
    EXPECT_EQ(CodePane.rowValue[PaneTopRow()], fact);
    EXPECT_EQ(CodePositionStack.count, 2u) << "UEND keeps the entry";
    Run("UPOP");
    Run("UPOP");
    EXPECT_EQ(CodePane.rowValue[PaneTopRow()], main);
    EXPECT_EQ(CodePositionStack.count, 0u);
    EXPECT_NE(Run("UPOP").find(Message(kMessageCommandError)), std::string::npos);
    EXPECT_NE(Run("UEND").find(Message(kMessageCommandError)), std::string::npos);
    EXPECT_EQ(CodePane.rowValue[PaneTopRow()], main);
    // Only while the pane shows disassembly.
    Run("V exec.c:" + std::to_string(std::stoi(LineTag("int main(void)"))));
    ASSERT_EQ(CodePane.paneMode, kPaneSource);
    EXPECT_NE(Run("UPUSH").find(Message(kMessageCommandError)), std::string::npos);
    EXPECT_EQ(CodePositionStack.count, 0u);
}

TEST_F(UnassembleAssembleTest, UpushOntoAFullStackDropsTheOldest)
{
    const uint32_t main = Symbol("main");
    for (uint32_t i = 0; i < 9; ++i) {
        Run("U " + Hex(main + 4 * i));
        CodePane.cursorRow = PaneTopRow();
        Run("UPUSH");
    }
    ASSERT_EQ(CodePositionStack.count, kCodePositionStackSize);
    for (uint32_t i = 0; i < kCodePositionStackSize; ++i)
        EXPECT_EQ(CodePositionStack.address[i], main + 4 * (i + 1)) << i;
}

TEST_F(UnassembleAssembleTest, VShowsASourceFileAtALineOrRefusesIt)
{
    const std::string mainLine = std::to_string(std::stoi(LineTag("int main(void)")));
    // A file beside the program that no module names.
    const std::string other = "vnew.c";
    const std::string otherPath = std::string(LoadedFileDirectory) + other;
    std::ofstream(otherPath) << "int a;\nint b;\nint c;\n";
    const uint32_t modules = ModuleCount();
    struct Case {
        std::string argument;
        int message;   // -1: shown
        std::string file;
        uint32_t line;
    } cases[] = {
        {"exec.c:" + mainLine, -1, "exec.c", static_cast<uint32_t>(std::stoi(mainLine))},
        {other + ":3", -1, other, 3},   // not a module yet: entered as one
        {"nosuch.c:3", kMessageCannotOpen, "", 0},
        {"exec.c:9999", kMessageBadData, "", 0},
        {":5", kMessageBadData, "", 0},
        {"exec.c:3 junk", kMessageBadData, "", 0},
    };
    for (const Case& c : cases) {
        Run("U " + Hex(Symbol("main")));
        const std::string out = Run("V " + c.argument);
        if (c.message >= 0) {
            EXPECT_NE(out.find(Message(c.message)), std::string::npos) << c.argument << out;
            EXPECT_EQ(CodePane.paneMode, kPaneDisasm) << c.argument;
            continue;
        }
        EXPECT_EQ(CodePane.paneMode, kPaneSource) << c.argument << out;
        EXPECT_EQ(StrEqualNoCase(CodePaneFileName, c.file.c_str()), 0) << CodePaneFileName;
        EXPECT_EQ(CodePane.rowValue[PaneTopRow()], c.line) << c.argument;
    }
    EXPECT_EQ(ModuleCount(), modules + 1);
    EXPECT_NE(FindModule(other.c_str(), 0), nullptr);
    std::remove(otherPath.c_str());
}

// Each load forgets the module V entered, so each V opens the file again to
// check it: the check leaves no descriptor behind, the reader one at most.
TEST_F(UnassembleAssembleTest, VLeavesNoDescriptorOnTheFilesItEnters)
{
    const std::string other = "vopen.c";
    const std::string otherPath = std::string(LoadedFileDirectory) + other;
    std::ofstream(otherPath) << "int a;\n";
    for (int i = 0; i < 5; ++i) {
        Load(TestProgram("exec"));
        Run("V " + other + ":1");
        ASSERT_NE(FindModule(other.c_str(), 0), nullptr) << i;
    }
    EXPECT_LE(DescriptorsOn(otherPath), 1);
    std::remove(otherPath.c_str());
}

}   // namespace
