// The 72 key functions that the binding tables name. Each returns the key
// value for the reader's caller: 0 nothing, Esc with an editing code for the
// line editor, or a request left for the interface.
#include <cstdio>

#include "engine/code_events.h"
#include "engine/codepane.h"
#include "engine/exec.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/keyinput.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "program/modules.h"
#include "program/watch_list.h"
#include "program/source_files.h"
#include "target/emu_breakpoints.h"
#include "target/run_control.h"

namespace {

constexpr uint16_t kPrefixSet = 2;
constexpr uint16_t kAfterPrefix = 3;

bool AfterPrefix() { return KeyPrefixState == kAfterPrefix; }

int Edit(char code)
{
    EditingCode = static_cast<uint8_t>(code);
    return kKeyEsc;
}

int Beep()
{
    EngineBeep();
    return 0;
}

// Leaves a request for the interface and lets it serve it.
int Request(uint16_t code, uintptr_t a1 = 0)
{
    UiRequestCode = code;
    UiRequestArgs.a1 = a1;
    YieldToGui();
    return 0;
}

int Nothing() { return 0; }

int EditInsert() { return Edit('i'); }
int EditDelete() { return Edit('d'); }
int EditOlder() { return Edit('u'); }
int EditNewer() { return Edit('n'); }
int EditLineEnd() { return Edit('f'); }
int EditRight() { return Edit('r'); }
int EditLeft() { return Edit('l'); }
int EditLineStart() { return Edit('a'); }
int EditCopyRest() { return Edit('c'); }
int EditCopyOne() { return Edit('1'); }
int EditHistoryList() { return Edit('h'); }
int EditClear() { return Edit('C'); }
int EditClearRestart() { return Edit('A'); }
int EditSymbolList() { return Edit('H'); }

// Ctrl letters that edit only when they came as a character; as function
// keys they beep.
int DeleteOrBeep() { return EngineKeyEvent.character ? Edit('d') : Beep(); }

int ReloadSystemSection() { return AfterPrefix() ? Request(24) : 0; }
int NextWindow() { return Request(17, 0); }
int PreviousWindow() { return Request(17, 1); }
int ShowPcPosition() { return AfterPrefix() ? Request(26) : 0; }
int PrefixKey()
{
    KeyPrefixState = kPrefixSet;
    return 0;
}

bool CodeMode() { return CodeCursorModeFlag != 0; }
bool CodeModeInSource() { return CodeMode() && CodePane.paneMode == kPaneSource; }

// In a source view the key watches the expression under the code cursor;
// on the command line it recalls the older history line.
int WatchOrOlder()
{
    if (CodeModeInSource() && !AfterPrefix()) {
        if (!RefuseWhileRunning())
            AddWatchAtCursor();
        return 0;
    }
    if (!EngineKeyEvent.character)
        return Beep();
    return AfterPrefix() ? 0 : Edit('u');
}

// The code pane in code mode, else the command area's scroll-back: a page,
// or after the prefix key all the way to the beginning or the end.
int PageUp()
{
    if (CodeMode())
        CodePanePageUp(AfterPrefix());
    else if (AfterPrefix())
        ScrollBackToStart();
    else
        ScrollBackPageUp();
    return 0;
}
int PageDown()
{
    if (CodeMode())
        CodePanePageDown(AfterPrefix());
    else if (AfterPrefix())
        ScrollBackToEnd();
    else
        ScrollBackPageDown();
    return 0;
}

// One line, then the code pane's horizontal position follows the cursor.
int LineUp()
{
    if (!CodeMode()) {
        ScrollBackLineUp();
        return 0;
    }
    CodePaneLineUp();
    AdjustSourceCursor();
    return 0;
}
int LineDown()
{
    if (!CodeMode()) {
        CommandLineDown();
        return 0;
    }
    CodePaneLineDown();
    AdjustSourceCursor();
    return 0;
}
int CodeLineDownOrNewer()
{
    if (!CodeMode())
        return Edit('n');
    CodePaneLineDown();
    return 0;
}
int CodeLineUpOrOlder()
{
    if (!CodeMode())
        return Edit('u');
    CodePaneLineUp();
    return 0;
}

int PreviousWordOrLineStart()
{
    if (!CodeMode())
        return Edit('a');
    if (!CodeModeInSource())
        return Beep();
    CursorWordLeft();
    return 0;
}
int Find()
{
    FindInPane(false);
    return 0;
}
int FindNext()
{
    FindInPane(true);
    return 0;
}
int LineEndOrNextWord()
{
    if (AfterPrefix())
        return Find();
    if (CodeModeInSource())
        CursorWordRight();
    else if (CodeMode())
        CycleDisasmCursorField();
    else
        return Edit('f');
    return 0;
}
int CursorLeftOrEdit()
{
    if (!CodeModeInSource())
        return Edit('l');
    if (AfterPrefix())
        CursorLineStart();
    else {
        CursorLeftOne();
        AdjustSourceCursor();
    }
    return 0;
}
int CursorRightOrEdit()
{
    if (!CodeModeInSource())
        return Edit('r');
    if (AfterPrefix())
        CursorLineEnd();
    else {
        CursorRightOne(CodeCursorLineLength());
        AdjustSourceCursor();
    }
    return 0;
}
int CodeCursorMode()
{
    ToggleCodeCursorMode();
    return 0;
}
// Source and disassembly: at the code cursor's line, or at the PC.
int SwitchDisplay(int atCursor)
{
    if (TextScreen.region != kRegionCommand || ModuleCount() == 0)
        return Beep();
    bool source = CodePane.paneMode == kPaneSource;
    if (source && RefuseWhileRunning())
        return 0;
    SwitchCodeDisplay(source ? kPaneDisasm : kPaneSource, atCursor);
    return 0;
}
int SwitchDisplayAtCursor() { return SwitchDisplay(1); }
int SwitchDisplayAtPc() { return SwitchDisplay(0); }
int StopStepping()
{
    StepStopFlag = 1;
    return 0;
}
int HistoryNewer() { return StepPositionHistory(1) ? 0 : Beep(); }
int HistoryOlder() { return StepPositionHistory(0) ? 0 : Beep(); }
int HelpKey()
{
    if (!RequireTargetStopped())
        return 0;
    return Request(14, CurrentCommandWord);
}
// The expression under the code cursor (in disassembly the cursor field)
// to the clipboard; without one the key beeps.
int CopyExpression()
{
    char text[kFetchLineSize];
    const int found = CodePane.paneMode == kPaneSource ? GetExpressionAtCursor(text, 1) : GetDisasmCursorField(text);
    if (!found)
        return Beep();
    std::snprintf(MessageBuffer, MessageBufferSize, "%s", text);
    return Request(19);
}
int InspectAtCursor()
{
    if (RefuseWhileRunning())
        return 0;
    InspectExpressionAtCursor(0);
    return 0;
}
int ToggleBreakpoint()
{
    if (RefuseWhileRunning())
        return 0;
    ToggleBreakpointAtCursor();
    return 0;
}
int NextFile()
{
    NextSourceFile();
    return 0;
}
int ModuleList()
{
    ModuleListDialog();
    return 0;
}

// Disassembly finds read the target, refused while it runs.
int FindAgainOrLineDialog()
{
    if (CodeMode() && !CodeModeInSource() && RefuseWhileRunning())
        return 0;
    if (AfterPrefix() && CodeMode())
        return Request(23);
    return FindNext();
}

int RunGo()
{
    KeyRunCommand(0);
    return 0;
}
int RunGoUntilReturn()
{
    KeyRunCommand(1);
    return 0;
}
int RunCome()
{
    KeyRunCommand(2);
    return 0;
}
int RunTrace()
{
    KeyRunCommand(3);
    return 0;
}
int RunStep()
{
    KeyRunCommand(4);
    return 0;
}

int OptionDialog() { return Request(18); }
int MaximiseToggle() { return Request(20); }
int Paste() { return Request(15); }
int CopyPage() { return Request(16); }

}   // namespace

const KeyFunction KeyFunctionTable[kKeyFunctionCount] = {
    /* 0 */ Nothing,
    EditInsert,
    EditDelete,
    EditOlder,
    /* 4 */ EditNewer,
    EditLineEnd,
    EditRight,
    EditLeft,
    /* 8 */ EditLineStart,
    EditCopyRest,
    PreviousWordOrLineStart,
    InspectAtCursor,
    /* 12 */ ReloadSystemSection,
    NextWindow,
    ShowPcPosition,
    PrefixKey,
    /* 16 */ PageUp,
    PageDown,
    LineUp,
    LineEndOrNextWord,
    /* 20 */ FindAgainOrLineDialog,
    PreviousWindow,
    DeleteOrBeep,
    CursorLeftOrEdit,
    /* 24 */ CursorRightOrEdit,
    LineDown,
    EditInsert,
    WatchOrOlder,
    /* 28 */ Nothing,
    CodeCursorMode,
    NextFile,
    SwitchDisplayAtCursor,
    /* 32 */ FindNext,   // Ctrl+F4
    CopyExpression,
    HelpKey,
    Nothing,
    /* 36 */ Nothing,
    Nothing,
    ModuleList,
    Nothing,
    /* 40 */ SwitchDisplayAtPc,
    Find,   // F4: the find dialog
    RunGo,
    RunCome,
    /* 44 */ RunTrace,
    ToggleBreakpoint,
    RunStep,
    OptionDialog,
    /* 48 */ Nothing,
    Nothing,
    StopStepping,
    Nothing,
    /* 52 */ Nothing,
    Nothing,
    Nothing,
    Nothing,
    /* 56 */ Nothing,
    Nothing,
    Nothing,
    MaximiseToggle,
    /* 60 */ RunGoUntilReturn,
    CodeLineDownOrNewer,
    CodeLineUpOrOlder,
    EditCopyOne,
    /* 64 */ EditHistoryList,
    EditClear,
    EditClearRestart,
    EditSymbolList,
    /* 68 */ HistoryNewer,
    HistoryOlder,
    Paste,
    CopyPage,
};
