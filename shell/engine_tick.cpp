// The engine tick: every 55 ms on the first code window, and at once after a
// posted run command. It shows pending engine errors, resumes the engine
// while the interface is idle, and shows status messages, key legends and
// the PC; it drives mouse selections and delayed window switches.
#include "shell/engine_tick.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "engine/handover.h"
#include "engine/keyinput.h"
#include "platform/zxe4w32/stop_notice.h"
#include "platform/system/string_resource.h"
#include "resources/message_ids.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"
#include "shell/data_window_actions.h"
#include "shell/frame.h"
#include "shell/inspect_window.h"
#include "shell/message_boxes.h"
#include "shell/status_bar.h"
#include "shell/ywinapp.h"
#include "target/emulator_calls.h"
#include "target/flash_buffer.h"
#include "target/registers.h"
#include "target/run_control.h"

uint16_t ErrorBoxCode;
uint16_t ShownMessageWord;
uint16_t LastStatusWord = 0xFFFF;
uint16_t PendingLegendIndex = 0x0FFF;
int32_t StatusCountdown;
uint16_t KeyBarIndex = 0x400B;
int32_t HintTicks;
uint32_t LastShownPc = 0xFFFFFFFF;
uint16_t LastWaitState;
uint16_t WatchReturnKind;
int32_t WatchReturnCountdown;
char* PasteBuffer;
uint16_t GuiIdleFlag;

namespace {

constexpr int kMessageTicks = 50;
constexpr int kLegendTicks = 2;
constexpr int kHintTicks = 20;
constexpr uint32_t kActivationMarkTicks = 10;
constexpr int kWatchReturnTicks = 10;
constexpr uint16_t kWaitStateRunning = 8, kWaitStateIgnored = 13;
constexpr uint16_t kWordLegend = 0x8000, kWordBuffer = 0x4000, kWordSecondStyle = 0x2000;

char TickText[MessageBufferSize * 2];

int LoadString(unsigned number, char* buffer, int size)
{
    int n = LoadStringResource(number, buffer, size);
    if (n == 0 && size > 0)
        buffer[0] = 0;
    return n;
}

void ShowStatus(const char* text, int displayKind)
{
    if (MainStatusBar)
        MainStatusBar->SetStatusText(text, displayKind);
}

bool IsRunFailureStatus(uint16_t code) { return code == kStringProgramFailed || code == kStringProgramFailedCpuReset; }

// The question of a pending error: its text, a line feed and string 802;
// flash data not yet programmed, which the new set-up throws away, is
// named before the question.
void BuildReinitQuestion(uint16_t code)
{
    int n = LoadString(code & 0x7FFF, TickText, sizeof TickText - 1);
    TickText[n++] = '\n';
    if (AnyDirtyFlashSector()) {
        n += LoadString(kStringDirtyFlashNotice, TickText + n, static_cast<int>(sizeof TickText) - n - 1);
        TickText[n++] = '\n';
    }
    LoadString(kStringReinitQuestion, TickText + n, static_cast<int>(sizeof TickText) - n);
}

// After the target environment was set up again: the windows take their
// sizes anew and the data windows refresh.
void RecoverAfterReinit(uint16_t code)
{
    if (code & 0x8000) {
        StatusPollHold = 1;
        return;
    }
    for (TMainWindow* window : {static_cast<TMainWindow*>(CurrentCodeWindow), static_cast<TMainWindow*>(CommandWindow)})
        if (window && !window->IsIconic())
            window->Recompute();
    ShowTargetEdit();
}

// Shows the pending error; Yes sets the target environment up again, and an
// error of that is shown at once. True when the tick ends here.
bool ShowPendingError()
{
    uint16_t first = PendingErrorCode, code = first;
    ErrorBoxCode = first;
    if (!IsRunFailureStatus(first))
        BuildReinitQuestion(first);
    for (;;) {
        if (IsRunFailureStatus(code)) {
            LoadString(code, TickText, sizeof TickText);
            ErrorBoxCode = PendingErrorCode = 0;
            ShowMessageBox(MainFrameWindow, TickText, "System Error", MB_TASKMODAL | MB_ICONEXCLAMATION | MB_OK);
            return true;
        }
        PendingErrorCode = 0;
        if (ShowMessageBox(MainFrameWindow, TickText, "System Error", MB_TASKMODAL | MB_ICONEXCLAMATION | MB_YESNO) !=
            IDYES)
            break;
        ReinitTargetEnvironment();
        if (FatalExitFlags) {
            if (MainFrameWindow)
                MainFrameWindow->CloseWindow(0);
            break;
        }
        if (PendingErrorCode == 0) {
            RecoverAfterReinit(first);
            break;
        }
        code = PendingErrorCode;
    }
    ErrorBoxCode = 0;
    return false;
}

// The focused text window resumes the engine with its own follow-up (the
// keyboard follows the engine's input mode); with neither focused, the tick
// window resumes it plainly.
void ResumeFromTick(TCODEWindow& tickWindow)
{
    if (FocusedTextWindow && FocusedTextWindow == CommandWindow)
        CommandWindow->ExecuteEngine();
    else if (FocusedTextWindow && FocusedTextWindow == CurrentCodeWindow)
        CurrentCodeWindow->ExecuteEngine();
    else
        tickWindow.TMainWindow::ExecuteEngine();
}

// The tick's own conditions for resuming the engine.
bool TickMayResume() { return !WindowsClosingFlag && GuiIdleFlag && ErrorBoxCode == 0 && PendingErrorCode == 0; }

// An engine text without one leading line feed and its leading blanks.
void CopyBoxText(char* text, int size, const char* source)
{
    std::snprintf(text, static_cast<size_t>(size), "%s", BoxTextStart(source));
}

// The text of a status message word.
void MessageWordText(uint16_t& word, char* text, int size)
{
    if (word & kWordLegend) {
        LoadString(kStringKeyLegendBase + (word & 0x7FFF), text, size);
    } else if (word & kWordBuffer) {
        std::snprintf(text, static_cast<size_t>(size), "%s", MessageBuffer);
        word = kWordSecondStyle;
    } else if ((word & ~kWordSecondStyle) == MessageWordEmuErrorText) {
        CopyBoxText(text, size, EmuErrorText);
    } else {
        LoadString(word & 0x0FFF, TickText, sizeof TickText);
        CopyBoxText(text, size, TickText);
    }
}

// Returns true when a message is shown (new or still counting down).
bool TickStatusMessage()
{
    if (ShownMessageWord == 0 && EngineMessageWord == 0)
        return false;
    if (EngineMessageWord == 0 && ShownMessageWord == LastStatusWord) {
        // A refusal stays told while the dialog that refused waits.
        if (QApplication::activeModalWidget() == nullptr && --StatusCountdown <= 0)
            ShownMessageWord = 0;
        return true;
    }
    uint16_t word = EngineMessageWord;
    static char text[MessageBufferSize];
    MessageWordText(word, text, sizeof text);
    ShowStatus(text, (word & kWordSecondStyle) ? 2 : 1);
    StatusCountdown = kMessageTicks;
    ShownMessageWord = LastStatusWord = PendingLegendIndex = word;
    EngineMessageWord = 0;
    return true;
}

bool IdleResumeScheduled = false;

// What the engine waits for is done once the interface has had its turn:
// a key poll of keystroke playback is answered, a status message that the
// engine hands over (a breakpoint's number at a stop) is taken.
bool EngineWaitsForTheInterface()
{
    return PlaybackPollWaits || (EngineWaitState == WaitStatePoll && EngineMessageWord == kWordBuffer);
}

TCODEWindow* TickWindow() { return static_cast<TCODEWindow*>(DebugWindowTable[KindCode]); }

// A resume before the tick waits, as the tick does, and also while a request
// is served further up, a load runs or a box is up: the tick resumes then.
bool MayResumeBeforeTheTick(const TCODEWindow& tickWindow)
{
    return !tickWindow.IsDestroyed() && TickMayResume() && UiRequestCode == 0 && !EngineActionActive;
}

// On the emulator's run thread: the interface's thread resumes the engine,
// which polls the target and sees the stop, as at the tick. The engine may
// first take its input poll, a yield of its own, before it asks the
// emulator: a second resume gets it there.
void PostTargetStop()
{
    constexpr int kResumesToTheStop = 2;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            TCODEWindow* tickWindow = TickWindow();
            for (int resume = 0; resume < kResumesToTheStop && tickWindow && (RunState & kRunRunning) &&
                 MayResumeBeforeTheTick(*tickWindow);
                 ++resume)
                ResumeFromTick(*tickWindow);
        },
        Qt::QueuedConnection);
}

void TickKeyLegend()
{
    if (KeyBarIndex == LastStatusWord) {
        bool ctrlAltHeld = (GetModifierState() & kModUsedUp) == kModUsedUp;
        if ((KeyBarIndex & 0x3FFF) == kKeyLegendCtrlAlt && !ctrlAltHeld)
            KeyBarIndex = static_cast<uint16_t>(std::min(ActiveWindowKind, kKeyLegendCommand) | 0x4000);
    } else if (KeyBarIndex != PendingLegendIndex) {
        PendingLegendIndex = KeyBarIndex;
        StatusCountdown = kLegendTicks;
    } else if (--StatusCountdown <= 0) {
        LastStatusWord = KeyBarIndex;
        char text[MessageBufferSize];
        LoadString(kStringKeyLegendBase + (KeyBarIndex & 0x3FFF), text, sizeof text);
        ShowStatus(text, 0);
    }
}

// While the target runs a menu or button hint goes after 20 ticks.
void TickHintTimeout()
{
    if (!(RunState & 1) && !GoPollWord)
        return;
    if (MainStatusBar && MainStatusBar->HintShown()) {
        if (++HintTicks > kHintTicks)
            MainStatusBar->SetHintText(nullptr);
    } else {
        HintTicks = 0;
    }
    GoPollWord = static_cast<uint16_t>(RunState);
}

void TickProgramCounter()
{
    uint32_t pc = GetTargetPc();
    if (pc == LastShownPc)
        return;
    char text[16];
    std::snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(pc));
    if (MainStatusBar)
        MainStatusBar->SetPcText(text);
    LastShownPc = pc;
}

void TickWatchReturn()
{
    if (WatchReturnKind == 0)
        return;
    if (WatchReturnCountdown == 0) {
        WatchReturnCountdown = kWatchReturnTicks;
    } else if (--WatchReturnCountdown == 0) {
        uint16_t kind = static_cast<uint16_t>(WatchReturnKind - 1);
        if (kind != ActiveWindowKind)
            ActivateWindowKind(kind);
        WatchReturnKind = 0;
    }
}

void TickHousekeeping()
{
    TVDWindow* active = DebugWindowTable[ActiveWindowKind];
    if (active && active->SelectionState == kSelectJustActivated &&
        GuiTickCount - active->SelectionStamp > kActivationMarkTicks)
        active->SelectionState = kSelectNone;
    if (PasteBuffer && (TypedInputQueue == nullptr || *TypedInputQueue == 0)) {
        // A queue at its end still points into the buffer until the engine
        // reads that end; it ends here, before the buffer goes.
        if (TypedInputQueue)
            ClearTypedInputQueue();
        delete[] PasteBuffer;
        PasteBuffer = nullptr;
    }
    TickWatchReturn();
}

}   // namespace

void TCODEWindow::EvTimer(int)
{
    if (WindowsClosingFlag)
        return;
    ++GuiTickCount;
    if (!GuiIdleFlag) {
        ScheduleIdleAction();
        return;
    }
    if (ErrorBoxCode != 0)
        return;
    if (PendingErrorCode != 0 && ShowPendingError())
        return;
    if ((EngineWaitState & kWaitStateRunning) != (LastWaitState & kWaitStateRunning) &&
        EngineWaitState != kWaitStateIgnored) {
        LastWaitState = EngineWaitState;
        GuiIdleFlag = 0;   // the menus follow the new run state before more work
    }
    if (SelectionWindow)
        SelectionWindow->SelectionStep();
    ResumeFromTick(*this);
    if (WindowsClosingFlag)
        return;
    if (!TickStatusMessage())
        TickKeyLegend();
    TickHintTimeout();
    TickProgramCounter();
    TickHousekeeping();
}

void EndStatusMessage()
{
    if (ShownMessageWord == 0)
        return;
    ShownMessageWord = 0;
    PendingLegendIndex = KeyBarIndex;
    StatusCountdown = 0;
    TickKeyLegend();
}

bool TickWouldResume()
{
    const TCODEWindow* tickWindow = TickWindow();
    return tickWindow && MayResumeBeforeTheTick(*tickWindow);
}

void ResumeEngineWhenIdle()
{
    TCODEWindow* tickWindow = TickWindow();
    if (IdleResumeScheduled || tickWindow == nullptr || !EngineWaitsForTheInterface())
        return;
    IdleResumeScheduled = true;
    if (!GuiIdleFlag)
        ScheduleIdleAction();   // the menus follow a new run state first
    QTimer::singleShot(0, tickWindow, [tickWindow] {
        IdleResumeScheduled = false;
        if (!MayResumeBeforeTheTick(*tickWindow))
            return;
        if (EngineMessageWord != 0)
            TickStatusMessage();   // as the tick would take it
        ResumeFromTick(*tickWindow);
    });
}

void ListenForTargetStops(bool listen) { zxe4w32::SetStopNotice(listen ? PostTargetStop : nullptr); }
