// The internal key codes of the code and command windows: scrolling either
// window, the positions after a load, clicks, text selections and quit; the
// refresh after an action and the lines the windows search (none yet).
#include "engine/code_events.h"

#include "engine/codepane.h"
#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/keyinput.h"
#include "engine/lineeditor.h"
#include "engine/listing_continuation.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "resources/message_ids.h"
#include "target/trace_cache.h"

uint16_t CodeDisplayOptionBits = 0x40;

void CommandLineDown()
{
    if (ScrollBackLineDown() || (!TraceView.more && !ListingContinues()))
        return;
    PrintAboveEditLine([] {
        uint16_t prompt = '*';   // the trace pager's
        if (TraceView.more)
            TraceShowNextLine();
        else if (PrintNextListingLine())
            prompt = PromptChar;
        ConPutChar('\n');
        ConPutChar(prompt);
    });
}

namespace {

constexpr uint16_t kCommandWindowKind = 11, kFirstCodeWindowKind = 12, kSecondCodeWindowKind = 13;

bool FromCodeWindow()
{
    uint16_t sender = EngineInputMailbox.sender;
    return sender == kFirstCodeWindowKind || sender == kSecondCodeWindowKind;
}

void CodeWindowScroll(uint16_t code)
{
    switch (code) {
    case kCodePageDown:
        CodePanePageDown(0);
        break;
    case kCodeLineDown:
        CodePane.cursorRow = static_cast<uint16_t>(ScreenSplitRow - 1);
        CodePaneLineDown();
        break;
    case kCodePageUp:
        CodePanePageUp(0);
        break;
    case kCodeLineUp:
        CodePane.cursorRow = ScreenRegions[kRegionCode].topRow;
        CodePaneLineUp();
        break;
    case kCodeTop:
        CodePanePageUp(1);
        break;
    case kCodeBottom:
        CodePanePageDown(1);
        break;
    case kCodeThumb:
        CodePaneThumb(EngineInputMailbox.scrollPosition);
        break;
    default:
        break;
    }
}

void CommandWindowScroll(uint16_t code)
{
    switch (code) {
    case kCodePageDown:
        ScrollBackPageDown();
        break;
    case kCodeLineDown:
        CommandLineDown();
        break;
    case kCodePageUp:
        ScrollBackPageUp();
        break;
    case kCodeLineUp:
        ScrollBackLineUp();
        break;
    case kCodeTop:
        ScrollBackToStart();
        break;
    case kCodeBottom:
        ScrollBackToEnd();
        break;
    case kCodeThumb:
        ScrollBackToPosition(EngineInputMailbox.scrollPosition);
        break;
    default:
        break;
    }
}

// The scroll acts on the sender's pane; the code cursor's mode and row are
// put back afterwards.
void Scroll(uint16_t code)
{
    InCodeRegion([] { UnmarkCodeCursorRow(); });
    const uint32_t mode = CodeCursorModeFlag;
    const uint16_t row = CodePane.cursorRow;
    CodeCursorModeFlag = FromCodeWindow() ? 1 : 0;
    YieldToGui();
    if (CodeCursorModeFlag)
        CodeWindowScroll(code);
    else
        CommandWindowScroll(code);
    EngineInputMailbox.EngineKeyCode = 0;
    YieldToGui();
    InCodeRegion([] { UnmarkCodeCursorRow(); });
    CodeCursorModeFlag = mode;
    CodePane.cursorRow = row;
    InCodeRegion([] { RemarkCodeCursorRow(); });
}

// The command area as it was last redrawn: a window resize that moved it
// leaves rows that belonged to the other pane.
struct AreaBounds {
    uint16_t top = 0, bottom = 0;
    bool drawn = false;
} LastRedrawn;

void RedrawCommandArea()
{
    const ScreenRegion& area = ScreenRegions[kRegionCommand];
    bool moved = area.topRow != LastRedrawn.top || area.bottomRow != LastRedrawn.bottom;
    if (LastRedrawn.drawn && !moved && EngineInputMailbox.sender != kCommandWindowKind)
        return;
    LastRedrawn = {area.topRow, area.bottomRow, true};
    ScrollBackRedraw();
    // Following the end, the line being edited is drawn in the last row;
    // the caret of the command line goes with it, also while keys move the
    // code cursor.
    if (ScrollBackRing.followsEnd && TextScreen.region == kRegionCommand && area.bottomRow > area.topRow) {
        SetCursorCell(TextScreen.cursorColumn, static_cast<uint16_t>(area.bottomRow - 1));
        if (EngineCaretPos.column != 0xFFFF)
            EngineCaretPos = {TextScreen.cursorColumn, TextScreen.cursorRow};
    }
}

void Quit()
{
    // The window is closing: the status bar would not be seen.
    if (!SaveHistoryState())
        ShowErrorBox(kMessageHistorySaveFailed, nullptr);
    CloseKeystrokeRecordFile();
    TaskParkLoop();
}

}   // namespace

void CodeWindowDispatch()
{
    const uint16_t code = EngineInputMailbox.EngineKeyCode;
    if (code >= kCodePageDown && code <= kCodeThumbTrack) {
        Scroll(code);
    } else if (code == kCodeAfterLoad) {
        CodeScrollPos();
        CommandScrollPos();
    } else if (code == kCodeClick) {
        CodeWindowClick();
    } else if (code == kCodeDoubleClick) {
        CodeWindowDoubleClick();
    } else if (code == kCodeInspectText) {
        InspectHandedText();
    } else if (code == kCodeAddWatch) {
        AddHandedWatch();
    } else if (code == kCodePrintText) {
        PrintHandedText();
    } else if (code == kCodeSwitchFromDisasm || code == kCodeSwitchFromSource) {
        SwitchDisplayFrom(code);
    } else if (code == kCodeModuleList) {
        ModuleListDialog();
    } else if (code == kCodeBreakWindow) {
        BreakWindowOperation(UiRequestArgs.a1);
    } else if (code == kCodeBacktraceJump) {
        ShowBacktraceLine(TypedTextBuffer);
    } else if (code == kCodeSelectionEnd || code == kCodeSelectionStart) {
        // A selection in the code window hides the cursor row's mark meanwhile.
        if (CodeCursorModeFlag)
            InCodeRegion([code] { MarkCodeCursorRow(code == kCodeSelectionEnd ? 1 : 0); });
    } else if (code == KeyQuitCode) {
        EngineInputMailbox.EngineKeyCode = 0;
        Quit();
    }
    EngineInputMailbox.EngineKeyCode = 0;
}

void RefreshAfterAction()
{
    RefreshCodePane();
    RedrawCommandArea();
    RefreshEditCursor();
    if (UiRequestCode == RequestTwinWindow)
        ScreenDirtyRect[0].rowEnd = 0;
}
