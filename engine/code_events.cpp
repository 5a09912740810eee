// The internal key codes of the code and command windows: scrolling either
// window, the positions after a load, and quit; the refresh after an action.
#include "engine/code_events.h"

#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/keyinput.h"
#include "engine/lineeditor.h"
#include "engine/task.h"
#include "engine/textscreen.h"

uint16_t CodeDisplayOptionBits = 0x40;

namespace {

constexpr uint16_t kCommandWindowKind = 11, kFirstCodeWindowKind = 12, kSecondCodeWindowKind = 13;
constexpr uint16_t kRequestTwinWindow = 8;

bool FromCodeWindow()
{
    uint16_t sender = EngineInputMailbox.sender;
    return sender == kFirstCodeWindowKind || sender == kSecondCodeWindowKind;
}

void CodeWindowScroll(uint16_t code)
{
    switch (code) {
    case kCodePageDown: CodePanePageDown(0); break;
    case kCodeLineDown:
        CodePane.cursorRow = static_cast<uint16_t>(ScreenSplitRow - 1);
        CodePaneLineDown();
        break;
    case kCodePageUp: CodePanePageUp(0); break;
    case kCodeLineUp:
        CodePane.cursorRow = ScreenRegions[kRegionCode].topRow;
        CodePaneLineUp();
        break;
    case kCodeTop: CodePanePageUp(1); break;
    case kCodeBottom: CodePanePageDown(1); break;
    case kCodeThumb: CodePaneThumb(EngineInputMailbox.scrollPosition); break;
    default: break;
    }
}

void CommandWindowScroll(uint16_t code)
{
    switch (code) {
    case kCodePageDown: ScrollBackPageDown(); break;
    case kCodeLineDown: ScrollBackLineDown(); break;
    case kCodePageUp: ScrollBackPageUp(); break;
    case kCodeLineUp: ScrollBackLineUp(); break;
    case kCodeTop: ScrollBackToStart(); break;
    case kCodeBottom: ScrollBackToEnd(); break;
    case kCodeThumb: ScrollBackToPosition(EngineInputMailbox.scrollPosition); break;
    default: break;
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

void Quit()
{
    SaveHistoryState();
    CloseKeystrokeRecordFile();
    TaskParkLoop();
}

}  // namespace

void CodeWindowDispatch()
{
    const uint16_t code = EngineInputMailbox.EngineKeyCode;
    if (code >= kCodePageDown && code <= kCodeThumbTrack) {
        Scroll(code);
    } else if (code == kCodeAfterLoad) {
        CodeScrollPos();
        CommandScrollPos();
    } else if (code == KeyQuitCode) {
        EngineInputMailbox.EngineKeyCode = 0;
        Quit();
    }
    EngineInputMailbox.EngineKeyCode = 0;
}

void RefreshAfterAction()
{
    static bool commandAreaDrawn = false;
    RefreshCodePane();
    if (!commandAreaDrawn || EngineInputMailbox.sender == kCommandWindowKind) {
        commandAreaDrawn = true;
        ScrollBackRedraw();
    }
    RefreshEditCursor();
    if (UiRequestCode == kRequestTwinWindow)
        ScreenDirtyRect[0] = {};
}
