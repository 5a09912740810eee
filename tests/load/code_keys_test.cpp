// The key functions that act at the code cursor: inspect, copy the
// expression, toggle the breakpoint, the next source file and the module
// list, pressed as their keys on a stopped program.
#include <gtest/gtest.h>

#include <string>

#include "engine/breakpoints.h"
#include "engine/code_events.h"
#include "engine/handover.h"
#include "load/exec_fixture.h"
#include "platform/system/beep.h"

namespace {

constexpr uint16_t kKeyF1 = 0x62, kKeyF6 = 0x67, kKeyF9 = 0x6A, kKeyF10 = 0x6B;
constexpr uint16_t kClipboardRequest = 19;

class CodeKeysTest : public ExecSession {
protected:
    void SetUp() override
    {
        ExecSession::SetUp();
        StopInSource(Dry(), "Proc0");
        row_ = CursorOnText(90, "PtrComp = PtrGlbNext");
        ASSERT_NE(row_, 0);
        ui_.ClearRequests();
    }
    void TearDown() override
    {
        RunState &= ~kRunRunning;
        ui_.onRequest = nullptr;
        ExecSession::TearDown();
    }
    // The cursor moved onto the '=' of its line: no expression there.
    void CursorOnBlankOperator()
    {
        CodePane.textColumn = CodePane.cursorColumn = static_cast<uint16_t>(ui_.ScreenRow(row_).find("= PtrGlbNext"));
    }
    // The expression of the last inspect request.
    std::string InspectedText() const
    {
        for (auto r = ui_.Requests().rbegin(); r != ui_.Requests().rend(); ++r)
            if (r->code == RequestInspect)
                return reinterpret_cast<const char*>(r->a4);
        return "<none>";
    }
    uint16_t row_ = 0;
};

TEST_F(CodeKeysTest, InspectKeyShowsTheExpressionUnderTheCursor)
{
    ui_.SendKeyCode(kKeyF6);
    ASSERT_EQ(ui_.CountRequests(RequestInspect), 1);
    EXPECT_STREQ(InspectedText().c_str(), "PtrGlb->PtrComp");

    // No expression at the cursor: the status message. While the target
    // runs: refused (its stop moves the pane to the PC and shows the stop's
    // message, so that case comes last and its message is not compared).
    struct Case {
        bool running;
        uint16_t message;
    } refused[] = {{false, StatusMessageWord(kStatusNoInspect)}, {true, 0}};
    for (const Case& c : refused) {
        ui_.ClearRequests();
        EngineMessageWord = 0;
        if (c.running) {
            CursorOnText(90, "PtrComp = PtrGlbNext");
            RunState |= kRunRunning;
        } else {
            CursorOnBlankOperator();
        }
        ui_.SendKeyCode(kKeyF6);
        RunState &= ~kRunRunning;
        EXPECT_EQ(ui_.CountRequests(RequestInspect), 0) << c.running;
        if (c.message) {
            EXPECT_EQ(EngineMessageWord, c.message);
        }
    }
}

// The C expression program stopped in main, in its first unit, its
// sources found through the search path.
class InspectScopeTest : public ExecSession {
protected:
    void SetUp() override
    {
        ExecSession::SetUp();
        SearchTestProgramSources();
        StopInSource(oracle::BuildDir() + "/tests/load/cexpr.elf", "main");
        ui_.ClearRequests();
    }
    // The line of the last inspect request.
    std::string InspectedLine() const
    {
        for (auto r = ui_.Requests().rbegin(); r != ui_.Requests().rend(); ++r)
            if (r->code == RequestInspect)
                return reinterpret_cast<const char*>(r->a3);
        return "<none>";
    }
};

// Both units have a static counter: the one inspected is that of the
// function whose line the cursor is on, not the PC's.
TEST_F(InspectScopeTest, InspectTakesTheScopeOfTheCursorLinesFunction)
{
    ShowSourceFileInPane("cexpr_unit.c", 1);
    ASSERT_NE(CursorOnText(1, "counter;"), 0);
    ui_.SendKeyCode(kKeyF6);
    EXPECT_EQ(InspectedLine(), " (int )counter = 2 (0x2)");

    ShowSourceFileInPane("cexpr.c", 1);
    ASSERT_NE(CursorOnText(30, "counter +"), 0);
    ui_.SendKeyCode(kKeyF6);
    EXPECT_EQ(InspectedLine(), " (int )counter = 1 (0x1)");
}

TEST_F(CodeKeysTest, CopyKeyPutsTheExpressionOnTheClipboardOrBeeps)
{
    ui_.SendKeyCode(kKeyF10, ModCtrl);
    ASSERT_EQ(ui_.CountRequests(kClipboardRequest), 1);
    EXPECT_STREQ(MessageBuffer, "PtrGlb->PtrComp");

    ui_.ClearRequests();
    CursorOnBlankOperator();
    const unsigned beeps = BeepCount();
    ui_.SendKeyCode(kKeyF10, ModCtrl);
    EXPECT_EQ(ui_.CountRequests(kClipboardRequest), 0);
    EXPECT_EQ(BeepCount(), beeps + 1);
}

TEST_F(CodeKeysTest, BreakpointKeyTogglesTheCursorLineOrRefuses)
{
    uint32_t address = 0;
    ASSERT_EQ(GetCursorLineAddress(&address, 1, 0), 1);
    struct Case {
        bool running;
        int16_t count;
    } cases[] = {{false, 1}, {false, 0}, {true, 0}};
    for (const Case& c : cases) {
        if (c.running)
            RunState |= kRunRunning;
        ui_.SendKeyCode(kKeyF9);
        RunState &= ~kRunRunning;
        ASSERT_EQ(SoftwareBreakpointTable.count, c.count) << c.running;
        if (c.count) {
            EXPECT_EQ(SoftwareBreakpointTable.entries[0].address, address);
        }
    }
    EXPECT_EQ(ui_.CountRequests(RequestBreakWindow), 2);

    // A line without code has no address: the status message, nothing set.
    ASSERT_NE(CursorOnText(90, "0091|"), 0);
    EngineMessageWord = 0;
    ui_.SendKeyCode(kKeyF9);
    EXPECT_EQ(SoftwareBreakpointTable.count, 0);
    EXPECT_EQ(EngineMessageWord, StatusMessageWord(kStatusNoBreak));
}

// A program of several source files.
class ModuleKeysTest : public CodeKeysTest {
protected:
    void SetUp() override
    {
        ExecSession::SetUp();
        StopInSource(TestProgram("O0"), "main");
        CodeCursor(true);
    }
};

TEST_F(ModuleKeysTest, NextFileKeyWalksTheModulesInSourceOnly)
{
    const uint32_t count = ModuleCount(), start = CodePane.moduleIndex;
    ASSERT_GT(count, 1u);
    for (uint32_t step = 1; step <= count; ++step) {
        ui_.SendKeyCode(kKeyHome, ModShift);
        ASSERT_EQ(CodePane.moduleIndex, (start + step) % count) << step;
        EXPECT_EQ(std::string(CodePaneFileName), ModuleName(CodePane.moduleIndex));
    }
    CodeCursor(false);
    ToDisassembly();
    const uint32_t address = CodePane.rowValue[PaneTop()];
    ui_.SendKeyCode(kKeyHome, ModShift);
    EXPECT_EQ(CodePane.paneMode, kPaneDisasm);
    EXPECT_EQ(CodePane.rowValue[PaneTop()], address);
}

TEST_F(ModuleKeysTest, ModuleListKeyOffersTheCurrentModuleAndShowsTheChosenOne)
{
    uint32_t listed = 0, selected = 0;
    uint16_t chosen = 0;
    ui_.onRequest = [&](const RecordedRequest& r) {
        if (r.code != RequestModuleList)
            return;
        const auto* positions = reinterpret_cast<const uint16_t*>(r.a2);
        listed = r.a1 & 0xFFFF;
        selected = positions[r.a1 >> 16];
        const uint32_t next = ((r.a1 >> 16) + 1) % (r.a1 & 0xFFFF);
        chosen = positions[next];
        UiRequestArgs.a1 = (r.a1 & 0xFFFF) | next << 16;
    };
    const uint32_t current = CodePane.moduleIndex;
    ui_.SendKeyCode(kKeyF1);
    ASSERT_EQ(ui_.CountRequests(RequestModuleList), 1);
    EXPECT_EQ(listed, ModuleCount());
    EXPECT_EQ(selected, current);
    EXPECT_EQ(CodePane.moduleIndex, chosen);
    EXPECT_EQ(std::string(CodePaneFileName), ModuleName(chosen));
}

}   // namespace
