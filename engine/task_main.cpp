// The engine task's body: start-up in its fixed order, the main abort point
// and the prompt loop.
#include "engine/task.h"

#include <cfenv>

#include "engine/code_events.h"
#include "engine/codepane.h"
#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/keyinput.h"
#include "engine/lineeditor.h"
#include "engine/macro.h"
#include "engine/options.h"
#include "engine/textscreen.h"
#include "program/debug_store.h"
#include "target/config_file.h"
#include "target/flash_buffer.h"
#include "target/run_control.h"

uint32_t MainLoopReachedFlag = 0;

namespace {

constexpr uint16_t RequestCloseFrame = 100;

uint16_t BottomRow() { return static_cast<uint16_t>(TextScreen.rows - 1); }

// Rows 0..rows of the screen to blanks with the normal attribute.
void ClearWholeScreen()
{
    uint32_t bytes = (TextScreen.rows + 1u) * kScreenRowStride;
    if (bytes > kScreenCellBytes)
        bytes = kScreenCellBytes;
    BlankCells(TextScreen.cells, bytes / 2);
}

void SplitScreenForStart()
{
    uint16_t commandTop = static_cast<uint16_t>(TextScreen.rows * 10 / 13);
    ScreenRegions[kRegionCommand].topRow = commandTop;
    ScreenSplitRow = static_cast<uint16_t>(commandTop - 1);
}

void ShowStartScreen()
{
    ConsoleListing = 1;
    PostKeyModifierState();
    PrintBanner();
    SetPaneMode(1);
    DrawDisasm(0);
    ConsoleListing = 0;
}

// Steps up to the main abort point.
void InitialiseEngine()
{
    EngineErrorWord = 0;
    TextScreen.attribute = kAttrNormal;
    LayoutScreenSplit(0);
    SetStatusPollInterval(1000);
    JapaneseTextFlag = 1;
    TextScreen.bottomRow = TextScreen.rows;
    TextScreen.rightEdge = TextScreen.columns;
    CommandBuffer[0] = '\0';
    ParseCursor = CommandBuffer;
    CodeDisplayOptionBits = 0x40;
    ParseEngineOptions();
    MacroStorageInit();
    fedisableexcept(FE_ALL_EXCEPT);
    InitTargetEnvironment(0);
    InitTextScreen();
    InitPositionHistory();
    DebugInfoStoreInit();
    OpenKeystrokeFiles();
    UserBreakFlag = 0;
    ClearWholeScreen();
    PromptChar = '>';
    LocateCursor(0, BottomRow());
    SplitScreenForStart();
    ShowStartScreen();
    LoadHistoryState();
}

void PrintPrompt()
{
    bool promptShown =
        ConsoleLastChar == PromptChar && TextScreen.cursorColumn == 1 && TextScreen.cursorRow == BottomRow();
    if (promptShown)
        return;
    if (ConsoleLastChar != '\n')
        ConPutChar('\n');
    LocateCursor(0, BottomRow());
    ConPutChar(PromptChar);
}

// From the main abort point on: finish a stopped run, then prompt and run
// lines until an abort comes back here.
void RunFromMainAbortPoint()
{
    FinishRun();
    ResetInterpreterAfterAbort();
    for (;;) {
        PrintPrompt();
        ReadNextCommandLine();
        MarkMainLoopReached();
        ExecuteInputLine();
    }
}

}   // namespace

void MarkMainLoopReached() { MainLoopReachedFlag = 1; }

void DebuggerTaskMain()
{
    MainLoopReachedFlag = 0;
    bool initAborted = false;
    try {
        InitialiseEngine();
    } catch (const EngineAbort&) {
        initAborted = true;
    }
    // An abort before the main abort point has nowhere to go back to: the
    // start has failed and the engine parks.
    if (initAborted) {
        FatalExitFlags |= 1;
        TaskParkLoop();
    }
    for (;;) {
        try {
            RunFromMainAbortPoint();
        } catch (const EngineAbort&) {
        }
    }
}

void TaskParkLoop()
{
    for (;;) {
        UiRequestCode = RequestCloseFrame;
        EngineWaitState = WaitStateParked;
        YieldToGui();
    }
}

void EngineExitCleanup() { FreeFlashBuffers(); }
