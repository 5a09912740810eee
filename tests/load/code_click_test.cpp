// Clicks in the code pane: the mark columns toggle the row's breakpoint
// (its mark follows), the text moves the code cursor, and the command
// area's rows give the keys back to the command line.
#include <gtest/gtest.h>

#include "engine/breakpoints.h"
#include "engine/code_events.h"
#include "load/exec_fixture.h"

namespace {

// The sender kind that Click writes into the mailbox before each click, so that the click code is
// taken with the code pane's column and row.
constexpr uint16_t kCodeWindowKind = 12;

class CodeClickTest : public ExecSession {
protected:
    void SetUp() override
    {
        ExecSession::SetUp();
        Load(TestProgram("breaks"));
    }
    // The click code carries no position of its own. The column and row go into the mailbox first,
    // and the engine reads them from there once the key code is sent.
    void Click(uint16_t column, uint16_t row)
    {
        EngineInputMailbox.sender = kCodeWindowKind;
        EngineInputMailbox.mouseColumn = column;
        EngineInputMailbox.mouseRow = row;
        ui_.SendKeyCode(kCodeClick);
    }
    // The first pane row that shows an instruction other than the PC's.
    static uint16_t InstructionRow()
    {
        // Skipping the row that the PC marks keeps the chosen row apart from the PC's own mark.
        // The marks checked later then come from the click alone.
        for (uint16_t row = PaneTop(); row < PaneEnd(); ++row)
            if (CodePane.rowKind[row] == kRowInstruction && row != PcMarkedRow())
                return row;
        // The test still fails. The pane's top row is returned so the caller keeps a row inside
        // the pane.
        ADD_FAILURE() << "no instruction row";
        return PaneTop();
    }
};

TEST_F(CodeClickTest, AddressColumnsToggleTheBreakpointOfTheRow)
{
    ToDisassembly();
    const uint16_t row = InstructionRow();
    const uint32_t address = CodePane.rowValue[row];
    // Column 2 lies in the address columns. The first click sets a breakpoint at the row's address
    // with pass count 1, turns cursor mode on and shows the mark at column 20. A second click on
    // the same row removes the breakpoint and its mark.
    Click(2, row);
    EXPECT_EQ(CodeCursorModeFlag, 1u);
    ASSERT_EQ(SoftwareBreakpointTable.count, 1);
    EXPECT_EQ(SoftwareBreakpointTable.entries[0].address, address);
    EXPECT_EQ(SoftwareBreakpointTable.entries[0].pass, 1);
    EXPECT_EQ(AttributeAt(20, row), kMarkBreakpoint);
    Click(2, row);
    EXPECT_EQ(SoftwareBreakpointTable.count, 0);
    EXPECT_NE(AttributeAt(20, row), kMarkBreakpoint);
}

TEST_F(CodeClickTest, ATextClickMovesTheCursorAndTogglesNothing)
{
    ToDisassembly();
    // The row one below the instruction row that was found, clicked at column 20 in its text. The
    // cursor goes there and no breakpoint is made.
    const uint16_t row = static_cast<uint16_t>(InstructionRow() + 1);
    Click(20, row);
    EXPECT_EQ(CodePane.cursorRow, row);
    EXPECT_EQ(SoftwareBreakpointTable.count, 0);
}

TEST_F(CodeClickTest, LineNumberClickInSourceSetsTheLinesBreakpoint)
{
    Run("G main");
    // The switch is made only when the display is not source already, so a test that starts in
    // source stays there.
    if (CodeDisplayMode != kDisplaySource)
        SwitchDisplay();
    ASSERT_EQ(CodePane.paneMode, kPaneSource);
    const uint16_t row = PcMarkedRow();
    ASSERT_NE(row, 0);
    // Column 1 is the line-number column in source mode. The breakpoint goes to the PC's address,
    // and its line is the row's value, which is the line number.
    Click(1, row);
    ASSERT_EQ(SoftwareBreakpointTable.count, 1);
    EXPECT_EQ(SoftwareBreakpointTable.entries[0].address, Pc());
    EXPECT_EQ(SoftwareBreakpointTable.entries[0].line, CodePane.rowValue[row]);
}

TEST_F(CodeClickTest, ClickInTheCommandAreaEndsTheCursorMode)
{
    ToDisassembly();
    Click(20, InstructionRow());
    ASSERT_EQ(CodeCursorModeFlag, 1u);
    // A click on the command region's top row gives the keys back to the command line. That clears
    // the cursor mode which the text click turned on.
    Click(3, ScreenRegions[kRegionCommand].topRow);
    EXPECT_EQ(CodeCursorModeFlag, 0u);
}

}   // namespace
