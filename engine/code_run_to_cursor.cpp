// The address of the code cursor's line, and the run to it.
#include "engine/code_events.h"
#include "engine/codepane.h"
#include "engine/exec.h"
#include "engine/handover.h"
#include "program/modules.h"
#include "program/source_files.h"
#include "resources/message_ids.h"
#include "target/registers.h"

// In source mode the cursor row's line is mapped to an address by FindLineBreakAddress, which
// reports the line it found. In disassembly mode only an instruction row counts. `report` makes a
// failure beep. Returns 1 with `*address` set, else 0.
int GetCursorLineAddress(uint32_t* address, int exact, int report)
{
    if (CodeCursorModeFlag) {
        const uint32_t value = CodePane.rowValue[CodePane.cursorRow];
        if (CodePane.paneMode == kPaneSource) {
            int32_t found = FindLineBreakAddress(CodePaneFileName, value, address);
            if (found > 0 && found != kNoLineEntries && (!exact || static_cast<uint32_t>(found) == value))
                return 1;
        } else if (CodePane.paneMode == kPaneDisasm && CodePane.rowKind[CodePane.cursorRow] == kRowInstruction) {
            *address = value;
            return 1;
        }
    }
    if (report)
        EngineBeep();
    return 0;
}

void RunToCursor()
{
    // breaks[0] gets the cursor line's address. If FindLineStarts finds no starts, `count` stays 1
    // and only that address is used.
    uint32_t breaks[kMaxLineBreaks];
    if (!GetCursorLineAddress(&breaks[0], 1, 1)) {
        SetMessage(kStatusNoBreak, MessageTableRange);
        return;
    }
    // A source line breaks wherever it starts; a disassembly row at its own address.
    uint32_t count = 1;
    if (CodePane.paneMode == kPaneSource) {
        const uint32_t line = CodePane.rowValue[CodePane.cursorRow];
        if (const uint32_t starts = FindLineStarts(CodePaneFileName, line, breaks, kMaxLineBreaks))
            count = starts;
    }
    CloseSourceFiles();
    // When the run does not start, nothing is reported.
    if (!GoWithBreaksAt(breaks, count))
        return;
    ReportStop(kReportQuiet);
    ShowBreakReason(1);
}
