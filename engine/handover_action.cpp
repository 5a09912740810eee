// RunEngineAction: the interface's direct call into the engine, on its own
// stack, for work whose result it needs at once. Errors never escape: they
// come back through the action's guarded region and become a status message.
#include "engine/handover.h"

#include <algorithm>
#include <cstring>

#include "engine/breakpoints.h"
#include "engine/code_events.h"
#include "engine/codepane.h"
#include "engine/console.h"
#include "engine/enter_commands.h"
#include "engine/strfuncs.h"
#include "engine/task.h"
#include "program/load_command.h"
#include "program/watch_list.h"
#include "resources/message_ids.h"
#include "target/run_control.h"
#include "target/trace_cache.h"

namespace {

constexpr std::size_t CommandBufferKeep = 256;
const char SizeLetters[] = "BWDSLTA";

// Action 4: address (radix 16) into a1, after a comma a count (radix 10) into a2.
void ParseAddressAndCount()
{
    DefaultRadix = 16;
    UiRequestArgs.a1 = EvalArgument();
    SkipBlanksAtCursor();
    if (!EngineErrorWord && *ParseCursor == ',') {
        DefaultRadix = 10;
        UiRequestArgs.a2 = ParseNextArg();
    }
    if (EngineErrorWord && !PendingErrorCode)
        ShowError(kMessageBadAddress);
}

// Action 2: "L <file>" through the load command's core, with a progress dialog.
void LoadProgramFromText(const char* text)
{
    char saved[CommandBufferKeep];
    std::memcpy(saved, CommandBuffer, sizeof saved);
    StrCopyLen(CommandBuffer, text);
    ParseCursor = CommandBuffer + std::min<std::size_t>(2, std::strlen(CommandBuffer));
    LoadProgressState = 1;
    LoadCommand();
    std::memcpy(CommandBuffer, saved, sizeof saved);
}

// Action 5: memory data at a1 with the radix in a2's low half and the size
// of the memory window's format record (a3 points to its size index).
void EnterMemoryData()
{
    auto sizeIndex = reinterpret_cast<const uint16_t*>(UiRequestArgs.a3);
    if (!sizeIndex || *sizeIndex >= sizeof SizeLetters - 1) {
        ShowError(kMessageBadData);
        return;
    }
    DefaultRadix = static_cast<uint16_t>(UiRequestArgs.a2 & 0xFFFF);
    SizeLetter = static_cast<uint16_t>(SizeLetters[*sizeIndex]);
    WriteDataList(static_cast<uint32_t>(UiRequestArgs.a1));
    UiRequestArgs.a4 = EnterBytesWritten;
}

void StoreTraceWindowValue()
{
    uint32_t value = ParseNextArg();
    if (!EngineErrorWord)
        TraceWindowValue = value;
}

void PerformAction(const char* text, int action)
{
    switch (action) {
    case ActionBreakpointCommand:
        CmdBreakpoint();
        break;
    case ActionLoadProgram:
        LoadProgramFromText(text);
        break;
    case ActionWatchDelete:
        CmdWatchDelete();
        break;
    case ActionParseAddress:
        ParseAddressAndCount();
        break;
    case ActionEnterMemory:
        EnterMemoryData();
        break;
    case ActionShowCodeAtPc:
        ShowCodeAtPc();
        break;
    case ActionJumpCodePane:
        JumpCodePane(text);
        break;
    case ActionReloadBreakpoints:
        ReloadSavedBreakpoints(SavedBreakpointText);
        EngineErrorWord = 0;
        PendingErrorCode = 0;
        break;
    case ActionSaveBreakpoints:
        AccessSavedBreakpointText(nullptr);
        break;
    case ActionRefresh:
        RefreshAfterAction();
        break;
    case ActionToggleTrace:
        ToggleTrace();
        break;
    case ActionTraceWindowValue:
        StoreTraceWindowValue();
        break;
    case ActionRtmCommand:
        CmdRtm();
        break;
    default:
        break;   // 1, 6, 12, 14: nothing
    }
}

}   // namespace

int RunEngineAction(const char* text, int action)
{
    char* savedCursor = ParseCursor;
    uint16_t savedError = EngineErrorWord;
    uint16_t savedRadix = DefaultRadix;
    uint16_t savedRequest = UiRequestCode;
    UiRequestCode = 0;
    EngineActionActive = 1;
    // Handlers may cut the text they parse: they work on a copy.
    char actionText[kLineBufferSize];
    StrCopyLen(actionText, text ? text : "");
    ParseCursor = actionText;
    EngineErrorWord = 0;

    GuardedRegion([&] {
        if (PendingErrorCode)
            return;
        EngineMessageWord = 0;
        PerformAction(ParseCursor, action);
    });

    EngineActionActive = 0;
    uint16_t actionError = EngineErrorWord;
    DefaultRadix = savedRadix;
    EngineErrorWord = savedError;
    ParseCursor = savedCursor;

    if (actionError || PendingErrorCode) {
        if (PendingErrorCode)
            SetMessage(PendingErrorCode - 1u, MessagePlain);
        else if (!EngineMessageWord)
            SetMessage(kMessageBadData, MessagePlain);
        PendingErrorCode = 0;
        return 1;
    }
    if (UiRequestCode)
        SetMessage(kStatusRequestRefused, MessageTableRange);
    UiRequestCode = savedRequest;
    return 0;
}
