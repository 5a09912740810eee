// The internal codes of the data windows and menus, driven through the
// mailbox: the back-trace jump, the module list, watch, inspect and print
// texts, the display switch and the double click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/breakpoints.h"
#include "engine/code_events.h"
#include "engine/handover.h"
#include "load/exec_fixture.h"
#include "program/name_pool.h"
#include "program/source_files.h"
#include "program/watch_list.h"

namespace {

// The sender kind stamped on every code that Send passes in, as the code window.
constexpr uint16_t kCodeWindowKind = 12;

class CodeCodesTest : public ExecSession {
protected:
    void SetUp() override
    {
        ExecSession::SetUp();
        // Each case starts stopped in dry.c's main with source shown.
        // DisplaySwitchOnlyFromTheDisplayItNames asserts that state before its first case.
        StopInSource(Dry(), "main");
    }
    void TearDown() override
    {
        // onRequest may hold a lambda that captures a test's locals by reference. Clearing it
        // before teardown keeps later requests from reaching a finished test's frame.
        ui_.onRequest = nullptr;
        ExecSession::TearDown();
    }
    void Send(uint16_t code, const std::string& text = "")
    {
        // snprintf truncates text longer than the buffer and always ends it with a zero. An empty
        // text leaves the buffer as an empty string.
        std::snprintf(TypedTextBuffer, TypedTextBufferSize, "%s", text.c_str());
        EngineInputMailbox.sender = kCodeWindowKind;
        ui_.SendKeyCode(code);
    }
};

TEST_F(CodeCodesTest, BacktraceJumpParsesTheLocationColumn)
{
    // The directory name holds a space. This checks that a whole path with spaces is taken as the
    // file column, up to the colon before the line number.
    const std::filesystem::path dir = std::filesystem::current_path() / "my src";
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(oracle::BuildDir() + "/demo/dry.c", dir / "dry.c",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string spaced = (dir / "dry.c").string();
    struct Case {
        std::string line, file;
        uint32_t number;
    } cases[] = {
        {" dry.c       : 102 : 80000100 main+10", "dry.c", 102},
        {" " + spaced + ":  70 : 80000100 main+10", spaced, 70},
    };
    // The file name is compared without case. The cursor row's value must be the line number, and
    // the text column goes back to its start.
    for (const Case& c : cases) {
        Send(kCodeBacktraceJump, c.line);
        EXPECT_STRCASEEQ(CodePaneFileName, c.file.c_str()) << c.line;
        EXPECT_EQ(CodePane.rowValue[CodePane.cursorRow], c.number) << c.line;
        EXPECT_EQ(CodePane.textColumn, kTextStartColumn);
    }
    // A blank file column names no source. The pane turns to disassembly with the address column's
    // value, 0x80000100, on its top row.
    Send(kCodeBacktraceJump, "                   : 80000100 main+10");
    EXPECT_EQ(CodePane.paneMode, kPaneDisasm);
    EXPECT_EQ(CodePane.rowValue[PaneTop()], 0x80000100u);
}

TEST_F(CodeCodesTest, ModuleListSortsByNameAndShowsTheChoice)
{
    std::vector<std::string> listed;
    ui_.onRequest = [&](const RecordedRequest& r) {
        if (r.code != RequestModuleList)
            return;
        // The low 16 bits of a1 are the count, and a2 points at that many module positions in
        // listed order. The reply puts the choice in the high 16 bits: with 5 modules, a1 becomes
        // 5 | 4 << 16, the last one.
        const uint32_t count = r.a1 & 0xFFFF;
        const auto* positions = reinterpret_cast<const uint16_t*>(r.a2);
        for (uint32_t i = 0; i < count; ++i) {
            char name[kModuleNameSize];
            GetNameText(GetModuleRecord(positions[i])->name, name);
            listed.push_back(name);
        }
        UiRequestArgs.a1 = (r.a1 & 0xFFFF) | (count - 1) << 16;   // the last one
    };
    Send(kCodeModuleList);
    // Every module is listed once in sorted order, and the chosen one becomes the pane's file.
    ASSERT_EQ(listed.size(), ModuleCount());
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
    EXPECT_STREQ(CodePaneFileName, listed.back().c_str());
}

TEST_F(CodeCodesTest, CombSortPutsEqualNamesHigherNumberFirst)
{
    // The comparator passed to CombSortModules captures nothing, so the names must be static to be
    // reached. They are cleared so that each run starts empty.
    static std::vector<std::string> names;
    names.clear();
    // Twenty single letters from 't' down to 'a'. Index 7 holds 't' - 7, which is 'm', the same
    // name as index 20.
    for (int i = 0; i < 20; ++i)
        names.push_back(std::string(1, static_cast<char>('t' - i)));
    names.push_back("m");   // the same name as module 7
    uint16_t positions[21];
    for (uint16_t i = 0; i < 21; ++i)
        positions[i] = i;
    CombSortModules(positions, 21, [](uint16_t a, uint16_t b) {
        const int order = names[a].compare(names[b]);
        // Names are ordered by text, and ties go by the higher index first: a > b gives -1. For 7
        // and 20, that puts 20 before 7.
        return order != 0 ? order : (a > b ? -1 : a < b ? 1 : 0);
    });
    for (int i = 1; i < 21; ++i)
        EXPECT_LE(names[positions[i - 1]], names[positions[i]]);
    // The index of position 20 is found in the sorted array. Its equal-named partner 7 must follow
    // directly.
    const auto at = std::find(positions, positions + 21, uint16_t{20}) - positions;
    EXPECT_EQ(positions[at + 1], 7);
}

TEST_F(CodeCodesTest, WatchAndPrintTexts)
{
    // WatchCount is a signed 16-bit count. Adding one watch must raise it by exactly one.
    const int16_t before = WatchCount;
    Send(kCodeAddWatch, "IntGlob");
    EXPECT_EQ(WatchCount, before + 1);
    Send(kCodePrintText, "printed text");
    EXPECT_NE(ui_.CommandAreaText().find("printed text"), std::string::npos);
}

// The text is inspected at the PC's scope: stopped in Proc0, its own
// locals are seen and main's are not; a text that names nothing gives the
// status message and no window.
TEST_F(CodeCodesTest, InspectTextOpensAWindowAtThePcsScope)
{
    uint32_t address = 0;
    ASSERT_GT(FindAddressOfLine("dry.c", 98, &address), 0);
    Run("G " + Hex(address));
    struct Case {
        const char* text;
        const char* line;   // of the window, "" none
        uint16_t message;
    } cases[] = {
        {"PtrGlb->IntComp", " (int )PtrGlb->IntComp = 40 (0x28)", 0},
        {"IntLoc1", " (int )IntLoc1 = ", 0},
        {"Run", "", StatusMessageWord(kStatusNoInspect)},
        {"NoSuchName", "", StatusMessageWord(kStatusNoInspect)},
    };
    for (const Case& c : cases) {
        // Requests and the message word are cleared so that each case checks only what its own
        // text does.
        ui_.ClearRequests();
        EngineMessageWord = 0;
        Send(kCodeInspectText, c.text);
        EXPECT_EQ(EngineMessageWord, c.message) << c.text;
        // a4 carries the inspected text and a3 the window's first line. rfind(line, 0) == 0 checks
        // only a prefix, so IntLoc1 passes whatever value it holds.
        ASSERT_EQ(ui_.CountRequests(RequestInspect), *c.line ? 1 : 0) << c.text;
        if (*c.line) {
            const RecordedRequest& r = ui_.Requests().front();
            EXPECT_STREQ(reinterpret_cast<const char*>(r.a4), c.text);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.a3)).rfind(c.line, 0), 0u)
                << reinterpret_cast<const char*>(r.a3);
        }
    }
}

TEST_F(CodeCodesTest, DisplaySwitchOnlyFromTheDisplayItNames)
{
    struct Case {
        uint16_t code;
        uint16_t before, after;
    } cases[] = {
        {kCodeSwitchFromDisasm, kDisplaySource, kDisplaySource},
        {kCodeSwitchFromSource, kDisplaySource, kDisplayDisasm},
        {kCodeSwitchFromSource, kDisplayDisasm, kDisplayDisasm},
        {kCodeSwitchFromDisasm, kDisplayDisasm, kDisplaySource},
    };
    for (const Case& c : cases) {
        // The cases are chained: each one's before is the previous one's after. A switch code acts
        // only when the display is the one it names.
        ASSERT_EQ(CodeDisplayMode, c.before);
        Send(c.code);
        EXPECT_EQ(CodeDisplayMode, c.after) << std::hex << c.code;
    }
}

TEST_F(CodeCodesTest, BreakWindowOperationsOnTheirLines)
{
    Run("BP Proc1");
    Run("BP Proc2");
    ASSERT_EQ(SoftwareBreakpointTable.count, 2);
    ui_.ClearRequests();
    struct Case {
        uintptr_t word;
        uint16_t count;
        uint8_t firstFlags;
    } cases[] = {
        {0x0001, 2, kBreakDisabled},   // toggle line 1
        {0x0001, 2, kBreakEnabled},
        {0x0009, 2, kBreakEnabled},   // below the hardware header: no breakpoint line
        {0x4002, 1, kBreakEnabled},   // delete line 2
        {0x8000, 0, 0},               // delete everything
    };
    for (const Case& c : cases) {
        UiRequestArgs.a1 = c.word;
        Send(kCodeBreakWindow);
        ASSERT_EQ(SoftwareBreakpointTable.count, c.count) << std::hex << c.word;
        if (c.count) {
            EXPECT_EQ(SoftwareBreakpointTable.entries[0].flags & kBreakEnabled, c.firstFlags) << std::hex << c.word;
        }
    }
    EXPECT_EQ(ui_.CountRequests(RequestBreakWindow), 5);
}

// The lines after the software breakpoints' lines are the header (N + 1)
// and the hardware channels: no operation there touches a breakpoint.
TEST_F(CodeCodesTest, BreakWindowHardwareLinesLeaveTheBreakpointsAlone)
{
    Run("BP Proc1");
    Run("BP Proc2");
    for (uintptr_t word : {0x0003, 0x4003, 0x0004, 0x4004, 0x4005}) {
        ui_.ClearRequests();
        UiRequestArgs.a1 = word;
        Send(kCodeBreakWindow);
        ASSERT_EQ(SoftwareBreakpointTable.count, 2) << std::hex << word;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(SoftwareBreakpointTable.entries[i].flags & kBreakEnabled, kBreakEnabled) << std::hex << word;
        }
        ASSERT_EQ(ui_.CountRequests(RequestBreakWindow), 1) << std::hex << word;
    }
}

}   // namespace

namespace {

TEST_F(CodeCodesTest, DoubleClickInspectsOnlyAtTheCursorCell)
{
    const uint16_t row = CursorOnText(90, "PtrGlb =");
    ASSERT_NE(row, 0);
    const uint16_t column = CodePane.cursorColumn;
    struct Case {
        uint16_t column;
        int inspects;
    } cases[] = {{static_cast<uint16_t>(column), 1}, {static_cast<uint16_t>(column + 1), 0}};
    for (const Case& c : cases) {
        ui_.ClearRequests();
        EngineInputMailbox.mouseColumn = c.column;
        EngineInputMailbox.mouseRow = row;
        Send(kCodeDoubleClick);
        EXPECT_EQ(ui_.CountRequests(RequestInspect), c.inspects) << c.column;
    }
}

// The inspect window of the expression under the code cursor opens at the
// cursor's cell, whatever row it is on: the request names that cell, not the
// command line's.
TEST_F(CodeCodesTest, InspectAtTheCursorNamesTheCursorsCell)
{
    // Both texts are checked. In each case, a1 and a2 of the inspect request must be the cursor's
    // column and row.
    for (const char* text : {"PtrGlbNext = &", "PtrGlb->IntComp = 40"}) {
        const uint16_t row = CursorOnText(90, text);
        ASSERT_NE(row, 0) << text;
        ui_.ClearRequests();
        EngineInputMailbox.mouseColumn = CodePane.cursorColumn;
        EngineInputMailbox.mouseRow = row;
        Send(kCodeDoubleClick);
        ASSERT_EQ(ui_.CountRequests(RequestInspect), 1) << text;
        const RecordedRequest& r = ui_.Requests().front();
        EXPECT_EQ(r.a1, CodePane.cursorColumn) << text;
        EXPECT_EQ(r.a2, row) << text;
    }
}

}   // namespace
