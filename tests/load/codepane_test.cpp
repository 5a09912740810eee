// The code pane on the sample and the test programs: the source and the
// disassembly displays, the PC mark after steps and runs, paging and the
// scroll positions, the history of views, the switch between the displays,
// the code cursor, and the command window's scroll codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/code_events.h"
#include "engine/options.h"
#include "load/exec_fixture.h"
#include "platform/system/beep.h"
#include "program/source_files.h"

namespace {

constexpr uint16_t kCodeWindowKind = 12, kCommandWindowKind = 11;

std::string ExpandTabs(const std::string& line)
{
    std::string out;
    for (char c : line) {
        if (c != '\t') {
            out += c;
            continue;
        }
        do
            out += ' ';
        while (out.size() % TabSize);
    }
    return out;
}

std::vector<std::string> FileLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(ExpandTabs(line));
    return lines;
}

class CodePaneTest : public ExecSession {
protected:
    void SetUp() override
    {
        ExecSession::SetUp();
        Load(Dry());
    }

    static std::string Row(uint16_t row) { return UiDouble::ScreenRow(row); }
    static uint16_t Rows() { return PaneEnd() - PaneTop(); }

    // The last code-window scroll position the engine asked for.
    int LastCodeScrollPos() const
    {
        int position = -1;
        for (const RecordedRequest& r : ui_.Requests())
            if (r.code == 22 && r.a1 == 0)
                position = static_cast<int>(r.a2);
        return position;
    }

    void SendScrollCode(uint16_t code, uint16_t sender, uint16_t position = 0)
    {
        EngineInputMailbox.sender = sender;
        EngineInputMailbox.scrollPosition = position;
        ui_.SendKeyCode(code);
    }

    // The code cursor on, at a row of the pane.
    void CursorOnRow(uint16_t row)
    {
        CodeCursor(true);
        while (CodePane.cursorRow > row)
            ui_.SendKeyCode(KeyUp);
        while (CodePane.cursorRow < row)
            ui_.SendKeyCode(KeyDown);
    }

    // The words of the sample's code as objdump shows them.
    std::map<uint32_t, std::string> ObjdumpWords()
    {
        std::map<uint32_t, std::string> words;
        for (const std::string& line : Tool("objdump", {"-d", Dry()})) {
            std::istringstream in(line);
            std::string address, word;
            if ((in >> address >> word) && address.back() == ':' && word.size() == 8)
                words[static_cast<uint32_t>(std::stoul(address, nullptr, 16))] = word;
        }
        return words;
    }
};

TEST_F(CodePaneTest, SourceDisplayShowsTheFileWithNumberedRows)
{
    ASSERT_EQ(CodePane.paneMode, kPaneSource);
    const std::vector<std::string> lines = FileLines(oracle::BuildDir() + "/demo/dry.c");
    for (uint16_t row = PaneTop(); row < PaneEnd(); ++row) {
        const uint32_t line = CodePane.rowValue[row];
        char number[8];
        std::snprintf(number, sizeof number, "%04u|", line);
        EXPECT_EQ(Row(row), (number + lines.at(line - 1)).substr(0, Row(row).size()));
        EXPECT_EQ(AttributeAt(0, row), kAttrLineNumber);
        EXPECT_EQ(AttributeAt(4, row), kAttrLineNumber);
        EXPECT_EQ(AttributeAt(5, row), kAttrNormal);
    }
    EXPECT_EQ(CodePane.rowValue[PaneTop()], 1u);
    EXPECT_STREQ(CodePaneTitle, CodePaneFileName);
}

TEST_F(CodePaneTest, DisassemblyShowsLabelSourceAndInstructionRows)
{
    Run("G " + Hex(Symbol("Proc0")));
    ToDisassembly();
    std::map<uint32_t, std::string> words = ObjdumpWords();
    for (auto& [address, word] : words)
        for (char& c : word)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const uint16_t top = PaneTop();
    EXPECT_EQ(CodePane.rowValue[top], Pc());
    int instructions = 0;
    for (uint16_t row = top; row < PaneEnd(); ++row) {
        const uint32_t address = CodePane.rowValue[row];
        switch (CodePane.rowKind[row]) {
        case kRowLabel:
            EXPECT_EQ(Row(row).back(), ':');
            EXPECT_NE(SymbolNameAt(address, 0), nullptr);
            break;
        case kRowSourceLine: {
            char head[16];
            std::snprintf(head, sizeof head, ":%04u:", LineStartingAt(address));
            EXPECT_EQ(Row(row).substr(0, std::strlen(CodePaneFileName) + 6), CodePaneFileName + std::string(head));
            break;
        }
        default:
            ++instructions;
            EXPECT_EQ(Row(row).substr(0, 21), Hex(address) + " " + words.at(address) + "    ") << Row(row);
        }
    }
    EXPECT_GT(instructions, Rows() / 2);
    // The function's label row, its first line's source row, its first instruction.
    EXPECT_EQ(CodePane.rowKind[top], kRowLabel);
    EXPECT_EQ(CodePane.rowKind[top + 1], kRowSourceLine);
    EXPECT_EQ(CodePane.rowKind[top + 2], kRowInstruction);
    EXPECT_EQ(CodePane.rowValue[top + 2], Pc());
    EXPECT_EQ(CodePane.rowValue[PcMarkedRow()], Pc());
}

TEST_F(CodePaneTest, LabelRowOpensAFunctionInTheDisassembly)
{
    Run("G " + Hex(Symbol("Proc0")));
    ToDisassembly();
    EXPECT_EQ(CodePane.rowKind[PaneTop()], kRowLabel);
    EXPECT_EQ(Row(PaneTop()), "Proc0:");
    EXPECT_EQ(CodePane.rowValue[PaneTop()], Symbol("Proc0"));
    // Line up at a label row backs up by exactly one row: the instruction before.
    CodeCursor(true);
    ui_.SendKeyCode(KeyUp);
    EXPECT_EQ(CodePane.rowKind[PaneTop()], kRowInstruction);
    EXPECT_EQ(CodePane.rowValue[PaneTop()], Symbol("Proc0") - 4);
    EXPECT_EQ(CodePane.rowKind[PaneTop() + 1], kRowLabel);
    // From the first instruction at the top, the rows above it come back in
    // order: its source row, its label row.
    for (int i = 0; i < 3; ++i)
        SendScrollCode(kCodeLineDown, kCodeWindowKind);
    ASSERT_EQ(CodePane.rowValue[PaneTop()], Symbol("Proc0"));
    ASSERT_EQ(CodePane.rowKind[PaneTop()], kRowInstruction);
    SendScrollCode(kCodeLineUp, kCodeWindowKind);
    EXPECT_EQ(CodePane.rowKind[PaneTop()], kRowSourceLine);
    SendScrollCode(kCodeLineUp, kCodeWindowKind);
    EXPECT_EQ(CodePane.rowKind[PaneTop()], kRowLabel);
    EXPECT_EQ(Row(PaneTop()), "Proc0:");
}

TEST_F(CodePaneTest, AStepWithinThePaneOnlyMovesThePcMark)
{
    Run("G " + Hex(Symbol("Proc0")));
    ToDisassembly();
    const uint16_t before = PcMarkedRow();
    const uint32_t first = CodePane.rowValue[PaneTop()];
    Run("T");
    EXPECT_EQ(CodePane.rowValue[PaneTop()], first) << "not redrawn";
    EXPECT_EQ(PcMarkedRow(), before + 1);
    EXPECT_EQ(AttributeAt(0, before), kAttrNormal) << "the old row's attributes are back";
    // Far away, the pane is drawn anew from the PC.
    ASSERT_GT(Symbol("Func3"), CodePane.rowValue[PaneEnd()]);
    Run("G =" + Hex(Symbol("Func3")) + "," + Hex(Symbol("Func3") + 4));
    EXPECT_EQ(CodePane.rowValue[PaneTop()], Symbol("Func3") + 4);
}

TEST_F(CodePaneTest, APcOutsideTheSourcePaneShowsItsLineAThirdDown)
{
    Run("G " + Hex(Symbol("Proc0")));
    const uint32_t line = LineStartingAt(Symbol("Proc0"));
    ASSERT_NE(PcMarkedRow(), 0);
    EXPECT_EQ(CodePane.rowValue[PcMarkedRow()], line);
    EXPECT_EQ(CodePane.rowValue[PaneTop()], line - Rows() / 3);
}

TEST_F(CodePaneTest, PagingTheSourceAndItsScrollPosition)
{
    CodeCursor(true);   // the keys move the code pane
    ui_.SendKeyCode(KeyPageDown);
    EXPECT_EQ(CodePane.rowValue[PaneTop()], 1u + Rows());
    ui_.SendKeyCode(KeyPageUp);
    EXPECT_EQ(CodePane.rowValue[PaneTop()], 1u);
    ui_.SendKeyCode(KeyPageUp);
    EXPECT_EQ(CodePane.rowValue[PaneTop()], 1u) << "line 1 stays";
    SendScrollCode(kCodeBottom, kCodeWindowKind);
    const std::vector<std::string> lines = FileLines(oracle::BuildDir() + "/demo/dry.c");
    // The last row is the end of the file ("[EOF]" after the last line).
    EXPECT_EQ(CodePane.rowValue[PaneEnd() - 1], lines.size() + 1);
    EXPECT_NE(Row(PaneEnd() - 1).find("[EOF]"), std::string::npos);
    EXPECT_EQ(LastCodeScrollPos(), 1000);
    SendScrollCode(kCodeTop, kCodeWindowKind);
    EXPECT_EQ(CodePane.rowValue[PaneTop()], 1u);
    EXPECT_EQ(LastCodeScrollPos(), 0);
}

// The thumb puts the view where the scroll position of that view says it
// is: one formula both ways.
TEST_F(CodePaneTest, ThumbAndScrollPositionAgree)
{
    const uint32_t span = static_cast<uint32_t>(FileLines(oracle::BuildDir() + "/demo/dry.c").size()) + 1 - Rows();
    for (uint16_t position : {100, 250, 500, 750, 900}) {
        SendScrollCode(kCodeThumb, kCodeWindowKind, position);
        EXPECT_NEAR(LastCodeScrollPos(), position, 1000 / span + 1) << position;
    }
    // The scroll bar moved the pane as the cursor would, and left no cursor mark.
    for (uint16_t row = PaneTop(); row < PaneEnd(); ++row)
        EXPECT_NE(AttributeAt(0, row), kMarkCursor) << row;
}

TEST_F(CodePaneTest, HistoryStepsBackToOlderViewsWithTheirPcRowHighlighted)
{
    ToDisassembly();
    const char* places[] = {"Proc1", "Proc4", "Func2"};
    for (const char* place : places)
        Run("G " + Hex(Symbol(place)));
    const uint16_t shiftPageUp = KeyPageUp, shiftPageDown = KeyPageDown;
    const unsigned beeps = BeepCount();
    ui_.SendKeyCode(shiftPageDown, ModShift);
    EXPECT_EQ(BeepCount(), beeps + 1) << "nothing newer";
    ui_.SendKeyCode(shiftPageUp, ModShift);
    ui_.SendKeyCode(shiftPageUp, ModShift);
    EXPECT_EQ(CodePane.rowValue[PaneTop()], Symbol("Proc1"));
    ASSERT_NE(CodePane.highlightRow, 0);
    EXPECT_EQ(AttributeAt(0, CodePane.highlightRow), kMarkHistory);
    EXPECT_EQ(CodePane.rowValue[CodePane.highlightRow], Symbol("Proc1"));
    ui_.SendKeyCode(shiftPageDown, ModShift);
    EXPECT_EQ(CodePane.rowValue[PaneTop()], Symbol("Proc4"));
}

TEST_F(CodePaneTest, SwitchingToSourceAtTheCursorShowsItsLineOnTheTopRow)
{
    Run("G " + Hex(Symbol("Proc0")));
    ToDisassembly();
    uint16_t row = PaneTop() + 4;
    while (CodePane.rowKind[row] != kRowInstruction)
        ++row;
    const uint32_t address = CodePane.rowValue[row];
    CursorOnRow(row);
    ui_.SendKeyCode(0x64, ModCtrl);   // Ctrl+F3: switch at the cursor
    ASSERT_EQ(CodePane.paneMode, kPaneSource);
    uint32_t line = 0;
    ASSERT_NE(FindLineAtOrBefore(address, &line), nullptr);
    EXPECT_EQ(CodePane.rowValue[PaneTop()], line);
    EXPECT_EQ(CodePane.cursorRow, PaneTop());
    // And back: the code of the cursor's line at the top.
    uint32_t lineAddress = 0;
    ASSERT_EQ(FindAddressOfLine(CodePaneFileName, line, &lineAddress), static_cast<int32_t>(line));
    ui_.SendKeyCode(0x64, ModCtrl);
    EXPECT_EQ(CodePane.paneMode, kPaneDisasm);
    EXPECT_EQ(CodePane.rowValue[PaneTop()], lineAddress);
}

// The caret stands on the character the cursor is on, and the text scrolls
// sideways in steps of five to keep it in the window.
TEST_F(CodePaneTest, CodeCursorMovesAlongTheLineAndTheViewFollowsIt)
{
    CodeCursor(true);
    const std::vector<std::string> lines = FileLines(oracle::BuildDir() + "/demo/dry.c");
    uint16_t row = PaneTop();
    while (lines.at(CodePane.rowValue[row] - 1).size() < 60)
        ++row;
    CursorOnRow(row);
    for (int i = 0; i < 3; ++i)
        ui_.SendKeyCode(KeyRight);
    EXPECT_EQ(CodePane.textColumn, kTextStartColumn + 3);
    EXPECT_EQ(EngineCaretPos.column, kTextStartColumn + 3);
    EXPECT_EQ(EngineCaretPos.row, row);
    EXPECT_EQ(AttributeAt(0, row), kMarkCursor);

    CodeWindowColumns = 40;
    ui_.SendKeyCode(KeyRight, ModCtrl);   // word by word: beyond the window's width
    while (CodePane.textColumn < 50)
        ui_.SendKeyCode(KeyRight);
    const uint16_t offset = CodePaneHorizontalOffset;
    EXPECT_GT(offset, 0);
    EXPECT_EQ(offset % 5, 0);
    EXPECT_EQ(EngineCaretPos.column, CodePane.textColumn - offset);
    EXPECT_LT(EngineCaretPos.column, CodeWindowColumns);
    const std::string& text = lines.at(CodePane.rowValue[row] - 1);
    EXPECT_EQ(Row(row).substr(5, 10), text.substr(offset, 10)) << "rows drawn from the offset";
    CodeWindowColumns = 80;
}

TEST_F(CodePaneTest, TheFileNameAndLineNumbersHaveTheirFullRange)
{
    const std::string big = (std::filesystem::current_path() / "big-source.c").string();
    {
        std::ofstream out(big);
        for (int i = 1; i <= 70000; ++i)
            out << "line " << i << "\n";
    }
    CodePaneShowFileLine(big.c_str(), 1);
    ASSERT_EQ(RunEngineAction("70000", ActionJumpCodePane), 0);
    uint16_t row = PaneTop();
    while (row < PaneEnd() && CodePane.rowValue[row] != 70000)
        ++row;
    ASSERT_LT(row, PaneEnd());
    EXPECT_EQ(Row(row), "70000|line 70000");

    const std::string longName(300, 'a');
    ShowSourceFile(longName.c_str(), 1, 1);
    EXPECT_EQ(std::string(CodePaneFileName), longName.substr(0, 255));
    EXPECT_EQ(std::string(CodePaneTitle), longName.substr(0, 255));
}

TEST_F(CodePaneTest, ScopeOfThePc)
{
    Run("G " + Hex(Symbol("Proc1") + 8));
    uint32_t start = 0, length = 0;
    ASSERT_EQ(GetPcScopeRange(0, &start, &length), 1);
    EXPECT_STREQ(MessageBuffer, "Proc1");
    EXPECT_EQ(start, Symbol("Proc1"));
    EXPECT_EQ(start + length, Symbol("Proc2"));
    ASSERT_EQ(GetPcScopeRange(1, &start, &length), 1);
    EXPECT_STREQ(MessageBuffer, CodePaneFileName);
    EXPECT_LE(start, Pc());
    EXPECT_GT(start + length, Pc());
}

// After a jump to another file and back, the first file shows its old view.
class TwoFileTest : public ExecSession { };

TEST_F(TwoFileTest, ASourceFileKeepsItsViewWhileAnotherIsShown)
{
    SearchTestProgramSources();   // the cursor moves only over lines it can read
    Load(TestProgram("strict"));
    ASSERT_GE(ModuleCount(), 2u);
    char first[256], second[256];
    GetNameText(GetModuleRecord(0)->name, first);
    GetNameText(GetModuleRecord(1)->name, second);
    CodePaneShowFileLine(first, 1);
    CodeCursor(true);
    for (int i = 0; i < 5; ++i)
        ui_.SendKeyCode(KeyDown);
    ui_.SendKeyCode(KeyRight);
    const uint16_t row = CodePane.cursorRow, column = CodePane.textColumn;
    CodePaneShowFileLine(second, 1);
    EXPECT_STREQ(CodePaneFileName, second);
    CodePane.cursorRow = PaneTop();
    CodePane.textColumn = kTextStartColumn;
    CodePaneShowFileLine(first, 0);
    EXPECT_EQ(CodePane.cursorRow, row);
    EXPECT_EQ(CodePane.textColumn, column);
}

// The line cache follows the pane's file: a file of the next program that
// is not found has no text, not the lines the last program's file left.
class TwoProgramTest : public ExecSession { };

TEST_F(TwoProgramTest, AFileNotFoundHasNoLinesOfTheFileBefore)
{
    Load(Dry());   // its source lies beside it
    CodePaneShowFileLine(nullptr, 1);
    CodeCursor(true);
    ASSERT_GT(CodeCursorLineLength(), 0u);
    CodeCursor(false);
    for (RecentSourceFile& slot : RecentSourceFiles)
        slot.name = nullptr;   // no earlier test found the next program's sources
    Load(TestProgram("strict"));
    CodePaneShowFileLine(nullptr, 1);
    CodeCursor(true);
    EXPECT_EQ(CodeCursorLineLength(), 0u);
}

class CommandScrollTest : public ExecSession {
protected:
    void SetUp() override
    {
        ExecSession::SetUp();
        for (int i = 0; i < 40; ++i)
            Run("H " + std::to_string(i));
    }
    void Send(uint16_t code, uint16_t position = 0)
    {
        EngineInputMailbox.sender = kCommandWindowKind;
        EngineInputMailbox.scrollPosition = position;
        ui_.SendKeyCode(code);
    }
    static std::string Top() { return UiDouble::ScreenRow(ScreenRegions[kRegionCommand].topRow); }
};

// Line up shows the line before at the top; line down comes back; the
// up and down keys do the same; the thumb goes to the first page.
TEST_F(CommandScrollTest, LinesAndThumbMoveTheCommandArea)
{
    const std::string top = Top();
    Send(kCodeLineUp);
    const std::string above = Top();
    EXPECT_NE(above, top);
    EXPECT_EQ(UiDouble::ScreenRow(ScreenRegions[kRegionCommand].topRow + 1), top);
    EXPECT_EQ(LineScrollFlag & 1, 1);
    Send(kCodeLineDown);
    EXPECT_EQ(Top(), top);
    ui_.SendKeyCode(KeyUp);
    EXPECT_EQ(Top(), above);
    ui_.SendKeyCode(KeyDown);
    EXPECT_EQ(Top(), top);
    Send(kCodeThumb, 0);
    EXPECT_FALSE(ScrollBackRing.followsEnd);
    EXPECT_EQ(ScrollBackRing.view, ScrollBackRing.start);
    Send(kCodeBottom);
    EXPECT_EQ(Top(), top);
}

}   // namespace
