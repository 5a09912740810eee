// The internal codes of the data windows and menus: inspect, add watch and
// print a text they hand over, the display switch, and the double click.
#include "engine/code_events.h"

#include "engine/codepane.h"
#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/keyinput.h"
#include "engine/lineeditor.h"
#include "engine/strfuncs.h"
#include "engine/textscreen.h"
#include "program/watch_list.h"
#include "resources/message_ids.h"

namespace {
constexpr int kInspectKeyFunction = 11, kSwitchAtPcKeyFunction = 40;
constexpr uint16_t kInspectGivenText = 0x8000;
}   // namespace

void InspectHandedText()
{
    StrCopyLen(CommandBuffer, TypedTextBuffer, sizeof CommandBuffer);
    InspectExpressionAtCursor(kInspectGivenText);
}

// A refused text leaves the error word set: the watch window's add asks
// for another text then.
void AddHandedWatch()
{
    if (AddWatchEntry(kWatchFromText, TypedTextBuffer) != 0) {
        SetMessage(kStatusNoWatch, MessageTableRange);
        EngineErrorWord = 1;
    }
}

// The inspect window's print: the text in place of the current command row,
// prompt and all, in the scroll-back as on the screen; the line being typed
// follows on the new prompt. The windows' codes are taken only while the
// command line is read, so a line is always open here.
void PrintHandedText()
{
    PrintAboveEditLine([] {
        ClearRowFrom(0, TextScreen.cursorRow);
        LocateCursor(0, TextScreen.cursorRow);
        ScrollBackRing.end = ScrollBackRing.lastLineEnd;
        ConPuts(TypedTextBuffer);
        ConPutChar('\n');
        ConPutChar(PromptChar);
    });
}

// The menu's display switch: from the display it names only.
void SwitchDisplayFrom(uint16_t code)
{
    const bool disasmShown = CodeDisplayMode == kDisplayDisasm;
    if ((code == kCodeSwitchFromDisasm) == disasmShown)
        KeyFunctionTable[kSwitchAtPcKeyFunction]();
}

// A double click on the code cursor's own cell in source inspects there.
void CodeWindowDoubleClick()
{
    const uint16_t row = EngineInputMailbox.mouseRow;
    if (CodePane.paneMode == kPaneSource && CodeCursorModeFlag && row == CodePane.cursorRow &&
        EngineInputMailbox.mouseColumn == CodePane.cursorColumn)
        KeyFunctionTable[kInspectKeyFunction]();
}
