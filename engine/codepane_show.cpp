// Showing code: at the PC after a stop, a step or a load, at a source line
// for the interface's actions, the redraw from the row table, and the jump
// of the interface's line or address dialog.
#include "engine/codepane_internal.h"
#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/strfuncs.h"
#include "engine/task.h"
#include "program/modules.h"
#include "program/source_files.h"
#include "resources/message_ids.h"
#include "target/memory_layer.h"
#include "target/registers.h"

namespace {

// The first row's line that shows the line about a third down the pane.
uint32_t FirstLineShowing(uint32_t line)
{
    uint32_t above = PaneRowCount() / 3u;
    return line > above ? line - above : 1;
}

// The row that holds the PC's instruction: a row with the PC whose next row
// holds another address (label and source rows share their address).
uint16_t PcInstructionRow()
{
    const uint32_t pc = RegisterCache.low[kRowPc];
    for (uint16_t row = PaneTopRow(); row < PaneEndRow(); ++row)
        if (CodePane.rowValue[row] == pc && CodePane.rowValue[row + 1] != pc)
            return row;
    return 0;
}

uint16_t RowOfLine(uint32_t line)
{
    for (uint16_t row = PaneTopRow(); row < PaneEndRow(); ++row)
        if (CodePane.rowValue[row] == line)
            return row;
    return 0;
}

void ShowSource(const char* file, uint32_t firstLine)
{
    SetPaneMode(kPaneSource);
    ShowSourceFile(file, firstLine, 1);
}

void ShowDisasm()
{
    SetPaneMode(kPaneDisasm);
    ShowDisasmAtCurrent();
}

// The interface is asked whether the other code window shows this code;
// when it does, that window becomes current and gets the view.
void AskTwinWindow(const char* file, uint16_t previousRegion, uint32_t* firstLine, uint32_t line)
{
    // Outside the task the interface is not asked.
    if (!EngineInTaskFlag)
        return;
    // a1 tells the interface whether the source pane already shows the same file.
    UiRequestArgs.a1 = PaneShowsSource() && file && StrEqualNoCase(file, CodePaneFileName) != 0 ? 1 : 0;
    UiRequestArgs.a2 = CodePane.showReason;
    UiRequestArgs.a3 = RegisterCache.low[kRowPc];
    UiRequestArgs.a4 = 0;
    UiRequestCode = RequestShowInTwin;
    YieldToGui();
    // A zero answer in a4 means the other window does not show this code.
    if (UiRequestArgs.a4 == 0)
        return;
    // While the interface switches windows, the previous region is active. CodePaneAddress is put
    // back after the yield.
    const uint32_t address = CodePaneAddress;
    SwitchRegion(kRegionCode, previousRegion);
    UiRequestCode = RequestTwinWindow;
    YieldToGui();
    SwitchRegion(previousRegion, kRegionCode);
    ClearCurrentLineMarker();
    SetPaneMode(CodeDisplayMode == kDisplaySource ? kPaneSource : kPaneDisasm);
    CodePaneAddress = address;
    *firstLine = FirstLineShowing(line);
}

void ShowInDisasmPane()
{
    // When the PC's row is on screen, only the mark moves. Otherwise the disassembly is drawn
    // again at the current address.
    if (uint16_t row = PcInstructionRow())
        MarkPcRow(row);
    else
        ShowDisasmAtCurrent();
}

void ShowInSourcePane(const char* file, uint32_t firstLine)
{
    // Without a source file for the PC, the pane falls back to disassembly.
    if (!file) {
        ShowDisasm();
        return;
    }
    if (StrEqualNoCase(file, CodePaneFileName) == 0) {
        CodePane.pcLine = PcLineInPaneFile();
        // The same file with the PC's line visible only moves the mark. A file that differs, or a
        // line off screen, redraws from firstLine with the column reset.
        if (uint16_t row = CodePane.pcLine == kNoPcLine ? 0 : RowOfLine(CodePane.pcLine)) {
            MarkPcRow(row);
            return;
        }
    }
    ShowSourceFile(file, firstLine, 1);
}

}   // namespace

void ShowCodeAt(const char* file, uint32_t line)
{
    // Nothing is shown while a popup holds the screen.
    if (TextScreen.region == kRegionPopup)
        return;
    char name[kDirectorySize];
    if (file)
        StrCopyLen(name, file);
    const char* shown = file ? name : nullptr;
    const SavedErrorWord error;
    // The error word is cleared for the work below.
    EngineErrorWord = 0;
    const uint16_t previous = TextScreen.region;
    SwitchRegion(previous, kRegionCode);
    uint32_t first = FirstLineShowing(line);
    ClearCurrentLineMarker();
    // A pane that has never shown anything picks source or disassembly from the display mode
    // alone.
    if (CodePane.paneMode == kPaneNone) {
        if (CodeDisplayMode == kDisplaySource && shown)
            ShowSource(shown, first);
        else
            ShowDisasm();
    } else {
        // AskTwinWindow may hand the view to the other window and move the first line. The pane
        // then continues in the mode that results.
        AskTwinWindow(shown, previous, &first, line);
        if (CodePane.paneMode == kPaneDisasm) {
            if (CodeDisplayMode == kDisplaySource && shown)
                ShowSource(shown, first);
            else
                ShowInDisasmPane();
        } else {
            ShowInSourcePane(shown, first);
        }
    }
    PushPositionHistory();
    // Afterwards the previous region is active again and a full screen refresh is requested.
    SwitchRegion(kRegionCode, previous);
    RequestScreenRefresh();
}

void ShowCodeAtPc()
{
    // The PC is aligned down to 4, so 0x1006 gives 0x1004.
    const uint32_t pc = RegisterCache.low[kRowPc] & ~3u;
    CodePaneAddress = pc;
    uint32_t line = 0;
    // A source file is looked up only in source display mode. A null file leads ShowCodeAt to
    // disassembly.
    const char* file = CodeDisplayMode == kDisplaySource ? PaneLineOfPc(pc, &line) : nullptr;
    ShowCodeAt(file, line);
}

void RefreshCodePane()
{
    // Redrawing happens only while the command region is active.
    if (TextScreen.region != kRegionCommand)
        return;
    if (CodePane.paneMode == kPaneDisasm) {
        CodePaneAddress = CodePane.rowValue[PaneTopRow()];
        // Disassembly redraws from the top row with the row kind kept just above it.
        DrawDisasm(CodePane.rowKind[PaneTopRow() - 1]);
    } else if (CodePane.paneMode == kPaneSource) {
        char name[kDirectorySize];
        StrCopyLen(name, CodePaneFileName);
        ShowSourceFileInPane(name, CodePane.rowValue[PaneTopRow()]);
    }
}

void JumpCodePane(const char* text)
{
    const char* p = SkipBlankChars(const_cast<char*>(text));
    if (PaneShowsSource()) {
        uint32_t line = 0;
        // The source jump takes a decimal line number. "  42 " gives 42, while "42x" and "0" are
        // refused as bad data.
        for (; IsDigit(*p); ++p)
            line = line * 10 + static_cast<uint32_t>(*p - '0');
        if (*SkipBlankChars(const_cast<char*>(p)) || line == 0) {
            ShowError(kMessageBadData);
            return;
        }
        char name[kDirectorySize];
        StrCopyLen(name, CodePaneFileName);
        if (!SourceLineExists(name, line)) {
            ShowError(kMessageBadData);
            return;
        }
        // An existing line is shown about a third of the way down the pane.
        ShowSourceFileInPane(name, FirstLineShowing(line));
        return;
    }
    ParseCursor = const_cast<char*>(p);
    uint32_t address = ParseAddressArg();
    // A parse error in the address shows the bad-address message.
    if (EngineErrorWord) {
        ShowError(kMessageBadAddress);
        return;
    }
    // For an address outside the map, the map error is cleared and shown as a message instead.
    if (!CheckMemoryMap(address)) {
        MemoryMapError = 0;
        ShowError(kMessageMapError);
        return;
    }
    CodePaneAddress = address;
    SetPaneMode(kPaneDisasm);
    DrawDisasm(kRowInstruction);
}
