// UPUSH, UEND and UPOP: a small stack of disassembly positions of the code
// pane; V: a source file in the code pane.
#include <cstring>

#include "engine/code_events.h"
#include "engine/codepane_internal.h"
#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/strfuncs.h"
#include "engine/unassemble.h"
#include "program/evaluator.h"
#include "program/modules.h"
#include "program/source_files.h"
#include "resources/message_ids.h"

CodePositionStackRecord CodePositionStack;

namespace {

// The stack commands work on the disassembly display only.
bool PaneShowsDisasm()
{
    if (CodePane.paneMode == kPaneDisasm)
        return true;
    ShowError(kMessageCommandError);
    return false;
}

void PushCodePosition(uint32_t address)
{
    CodePositionStackRecord& s = CodePositionStack;
    if (s.count == kCodePositionStackSize) {
        std::memmove(s.address, s.address + 1, (kCodePositionStackSize - 1) * sizeof s.address[0]);
        --s.count;
    }
    s.address[s.count++] = address;
}

// The top position in the pane; false (message 34) when there is none.
bool ShowTopPosition()
{
    if (!PaneShowsDisasm())
        return false;
    if (CodePositionStack.count == 0) {
        ShowError(kMessageCommandError);
        return false;
    }
    ShowDisasmInPane(CodePositionStack.address[CodePositionStack.count - 1]);
    return true;
}

// The disassembly address of the code cursor's row; outside code-cursor
// mode, or on a label or source row, the row's own address.
uint32_t CursorRowAddress()
{
    uint32_t address = 0;
    if (GetCursorLineAddress(&address, 0, 0))
        return address;
    uint16_t row = CodePane.cursorRow;
    if (row < PaneTopRow() || row >= PaneEndRow())
        row = PaneTopRow();
    return CodePane.rowValue[row];
}

// A file that no module names is opened once to check it, then entered
// as a module; false after the message.
bool EnterSourceModule(const char* file)
{
    if (FindModule(file, 0))
        return true;
    const int32_t handle = OpenSourceFile(file);
    if (handle < 0) {
        ShowError(kMessageCannotOpen);
        return false;
    }
    FileClose(handle);   // the check's own handle: the reader holds none of it
    if (AddModule(file, nullptr) != 0) {
        ShowError(kMessageStoreFull);
        return false;
    }
    CompletePendingModules();
    return true;
}

}   // namespace

void CmdCodePush()
{
    if (!PaneShowsDisasm())
        return;
    PushCodePosition(CursorRowAddress());
    SkipBlanksAtCursor();
    if (*ParseCursor != '\0')
        UnassembleInPane();
}

void CmdCodeEnd() { ShowTopPosition(); }

void CmdCodePop()
{
    if (ShowTopPosition())
        --CodePositionStack.count;
}

void CmdViewSource()
{
    SkipBlanksAtCursor();
    if (*ParseCursor == '\0') {
        SwitchCodeDisplay(kPaneSource, 0);
        return;
    }
    const char* text = ParseCursor;
    uint32_t line = 0;
    if (ParseSourceLocation(&text, &line) != 0 || *SkipBlankChars(ParseCursor + (text - ParseCursor)) != '\0') {
        ShowError(kMessageBadData);
        return;
    }
    char file[kLocationBufferSize];
    StrCopyLen(file, LocationBuffer);
    if (!EnterSourceModule(file))
        return;
    if (line != 0 && !SourceLineExists(file, line)) {
        ShowError(kMessageBadData);
        return;
    }
    CodePaneShowFileLine(file, line);
    RequestScreenRefresh();
}
