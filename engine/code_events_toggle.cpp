// The breakpoint toggle of the code cursor's line.
#include "engine/code_events.h"

#include "engine/breakpoints_internal.h"
#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "resources/message_ids.h"

void ToggleBreakpointAtCursor()
{
    uint32_t address;
    if (!GetCursorLineAddress(&address, 1, 1)) {
        SetMessage(kStatusNoBreak, MessageTableRange);
        return;
    }
    uintptr_t added = 0;
    if (!DeleteBreakpoint(address)) {
        if (SoftwareBreakpointTable.count >= kMaxBreakpoints) {
            EngineBeep();
            ShowError(kMessageBreakTableFull);
            return;
        }
        if (!AddBreakpoint(address, 1, nullptr)) {
            EngineBeep();
            EngineErrorWord = 0;
            return;
        }
        added = 1;
    }
    // The pane's rows are drawn again with their marks; the code cursor's
    // row keeps its mark.
    RefreshCodePane();
    InCodeRegion([] { RemarkCodeCursorRow(); });
    RequestBreakWindowUpdate(added);
}
