// The breakpoint toggle of the code cursor's line.
#include "engine/code_events.h"

#include "engine/breakpoints_internal.h"
#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/interpreter.h"

namespace {
constexpr unsigned kNoBreakMessage = 3;      // string 724 "ﾌﾞﾚｰｸﾎﾟｲﾝﾄが設定できません"
constexpr unsigned kTableFullMessage = 14;   // "ﾌﾞﾚｰｸﾎﾟｲﾝﾄが設定できません（最大15ポイント）"
}  // namespace

void ToggleBreakpointAtCursor()
{
    uint32_t address;
    if (!GetCursorLineAddress(&address, 1, 1)) {
        SetMessage(kNoBreakMessage, MessageTableRange);
        return;
    }
    uintptr_t added = 0;
    if (!DeleteBreakpoint(address)) {
        if (SoftwareBreakpointTable.count >= kMaxBreakpoints) {
            EngineBeep();
            ShowError(kTableFullMessage);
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
