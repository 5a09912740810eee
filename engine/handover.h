// The hand-over between the engine task and the interface: the key mailbox,
// the wait state, the request words, the status message word, the pending
// error, the caret, and the interface's direct entry into the engine.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/interpreter.h"    // EngineErrorWord
#include "target/memory_layer.h"   // MapRange

// ---- Key mailbox (written by the windows, read by the engine) ----
struct EngineInputMailboxRecord {
    uint16_t character;         // typed character, sign-extended byte; 0 none
    uint16_t EngineKeyCode;     // low byte special key; high byte non-zero: internal code
    uint16_t KeyModifierBits;   // 1 shift, 8 alt, 0x10 ctrl
    uint16_t scrollPosition;    // 0..1000 for the scroll codes
    uint16_t sender;            // WindowKind of the sending window
    uint16_t mouseColumn;       // click cell: column
    uint16_t mouseRow;          // click cell: text-screen row (code window row + 1)
};
extern EngineInputMailboxRecord EngineInputMailbox;

// Engine key codes (low byte of EngineKeyCode).
enum : uint16_t {
    KeyPageDown = 0x36,
    KeyPageUp = 0x37,
    KeyInsert = 0x38,
    KeyDelete = 0x39,
    KeyUp = 0x3A,
    KeyLeft = 0x3B,
    KeyRight = 0x3C,
    KeyDown = 0x3D,
    KeyHome = 0x3E,
    KeyEnd = 0x3F,
    KeyF1 = 0x62,
    KeyF10 = 0x6B,
    KeyQuitCode = 0xFFFF,
};
constexpr uint16_t ModShift = 1, ModAlt = 8, ModCtrl = 0x10;   // KeyModifierBits
// An EngineKeyCode with its high byte set is an internal code for the code
// dispatcher (or the quit code), not a key.
constexpr bool IsInternalCode(uint16_t keyCode) { return (keyCode & 0xFF00) != 0; }

// The engine's copy of one key, filled by WaitForGuiInput.
struct KeyEvent {
    uint8_t flags;     // modifier bits
    uint8_t keyCode;   // engine key code
    uint8_t character;
};
extern KeyEvent EngineKeyEvent;

// ---- Wait state, requests, messages ----
// EngineWaitState bits: 1 waiting (no resume until input), 4 parked, 8 a run
// or a message is in progress. Values: 0 running, 1 key wait, 5 parked, 9 poll.
extern uint16_t EngineWaitState;
constexpr uint16_t WaitStateKey = 1, WaitStateParked = 5, WaitStatePoll = 9;

// Argument and answer words of a request; pointer-sized, since several carry
// addresses of engine buffers.
struct UiRequestArgsRecord {
    uintptr_t a1, a2, a3, a4, a5;
    uintptr_t result[4];   // find request: match position and length
};
extern uint16_t UiRequestCode;
extern UiRequestArgsRecord UiRequestArgs;

// The requests the engine leaves in UiRequestCode (3, 25 and 29-99 are never
// left).
enum UiRequest : uint16_t {
    RequestInspect = 1,
    RequestModuleList = 2,
    RequestFind = 4,
    RequestScroll = 5,
    RequestRefresh = 6,
    RequestBreakWindow = 7,
    RequestTwinWindow = 8,
    RequestShowInTwin = 9,
    RequestWatch = 10,
    RequestMessageBox = 11,
    RequestListDialog = 12,
    RequestKeyLegend = 13,
    RequestHelp = 14,
    RequestPaste = 15,
    RequestPageCopy = 16,
    RequestCycleWindows = 17,
    RequestSettingsDialog = 18,
    RequestCopyText = 19,
    RequestMaximize = 20,
    RequestResetFixModes = 21,
    RequestScrollPosition = 22,
    RequestLineDialog = 23,
    RequestReloadSettings = 24,
    RequestPcPosition = 26,
    RequestHistory = 27,
    RequestActivate = 28,
    RequestClose = 100,
};

extern uint16_t EngineMessageWord;   // status-bar message; 0 none
// The message word whose text is the emulator's last error (EmuErrorText).
constexpr uint16_t MessageWordEmuErrorText = 0x1000;
enum MessageKind : uint16_t {
    MessagePlain = 0,
    MessageTableRange = 1,
    MessageBufferWait = 2,
    MessageSecondStyle = 3,
    MessageRawWord = 4,
    MessageLoadedText = 5,
    MessageBufferIdle = 6,
};

constexpr int MessageBufferSize = 1024;
extern char MessageBuffer[MessageBufferSize];
extern uint16_t PendingErrorCode;   // error + 1 (or a run failure string) kept for the interface
extern uint16_t ErrorBoxMode;       // ShowError shows a box instead of printing
extern uint16_t SuppressNextBeep;   // the next message sets no beep
extern uint16_t StatusPollHold;     // status-pending word shared with the timer
// The interface sets 0x8000 before it asks for a one-line scroll; the engine
// ORs in 1 when it really scrolled by one line.
extern uint16_t LineScrollFlag;
extern uint16_t FatalExitFlags;       // bit 0: the start failed or the user chose to end
extern uint16_t EngineActionActive;   // set while RunEngineAction performs an action

// ---- Caret ----
struct CaretPosition {
    uint16_t column, row;
};   // 0xFFFF = hidden
extern CaretPosition EngineCaretPos;
extern CaretPosition CursorCell;   // row 0xFFFF = none marked

// ---- Poll timers (milliseconds of the system tick) ----
struct InputPollTimer {
    uint32_t lastTick, interval;
    int cachedResult;
};
struct StatusPollTimer {
    uint32_t lastTick, interval;
};
extern InputPollTimer InputPoll;
extern StatusPollTimer StatusPoll;

// ---- Plug-in requests (written by the plug-in bridge) ----
enum class PluginRequestCode : uint32_t {
    kNone = 0,
    kShowSourceLine = 1,   // argument: line; name: file
    kShowCode = 2,         // at the address
    kShowMemory = 3,       // at the address
    kGo = 4,
    kStep = 5,
    kStop = 6,
    kSetBreakpoint = 7,     // at the address
    kClearBreakpoint = 8,   // at the address
    kRefresh = 9,           // the data windows
    kPcChanged = 10,
    kBeingServed = 0xFF,
};
constexpr std::size_t kPluginRequestNameSize = 260;
struct PluginRequestRecord {
    PluginRequestCode code;
    uint32_t argument;                   // line or address
    char name[kPluginRequestNameSize];   // source file name
};
extern PluginRequestRecord PluginRequest;

// Trace state of a run: 1 recording, 2 trace data not readable while the
// target ran (the history window is updated at the next key wait).
extern uint16_t TraceState;

// ---- Typed text: QueueTypedText fills it; with the as-keys flag it becomes
// the key reader's TypedInputQueue ----
constexpr int TypedTextBufferSize = 1024;
extern char TypedTextBuffer[TypedTextBufferSize];
extern const char* TypedInputQueue;   // next character to type; null when none

// ---- Keys into the mailbox (the windows) and out of it (the key wait) ----
// A key that arrives while the mailbox still holds one the engine has not
// taken waits behind it, in order. PostKeyModifiers gives the modifier bits
// of the keys posted after it; PostTypedKey a character or an engine key
// code (0 = none).
void PostKeyModifiers(uint16_t modifiers);
void PostTypedKey(uint16_t character, uint16_t keyCode);
// The mailbox's key into EngineKeyEvent; an internal code stays for the
// code dispatcher.
void TakeKeyFromMailbox();
// Set by the key wait while it has yielded to the interface.
void SetAtKeyWait(bool waiting);
// The engine waits at its key wait and a typed key waits for it: the
// interface resumes it again.
bool TypedKeyWaits();

// ---- Key wait and polls ----
int WaitForGuiInput(uint16_t state);
void ResetKeyRepeatTimer();
int ThrottledGuiPoll();
void ResetStatusPollTimer();
void SetStatusPollInterval(uint32_t ms);
int PollTargetStatus();
int RequireTargetStopped();
void ReinitTargetEnvironment();

// ---- Caret and cursor cell ----
void SetCaretAndPollTarget(uint16_t column, uint16_t row);
void HideEngineCaret();
void ShowCursorCell(uint16_t column, uint16_t row);
void HideCursorCell();

// ---- Messages and errors ----
char* LoadMessageText(unsigned id);
void ShowError(unsigned n);
void ShowMessage(unsigned n);
void ShowErrorBox(unsigned id, const char* text);
void SetMessage(unsigned id, unsigned kind);
void PostMessageText(const char* text);
void PostMessageTextIdle(const char* text);
// A progress notice: the status bar takes the text at its next tick, with no
// wait for it; a later notice takes its place.
void PostProgressText(const char* text);
void EngineBeep();

// ---- Services the interface calls directly (outside the task) ----
enum EngineAction : int {
    ActionBreakpointCommand = 0,
    ActionLoadProgram = 2,
    ActionWatchDelete = 3,
    ActionParseAddress = 4,
    ActionEnterMemory = 5,
    ActionShowCodeAtPc = 7,
    ActionJumpCodePane = 8,
    ActionReloadBreakpoints = 9,
    ActionSaveBreakpoints = 10,
    ActionRefresh = 11,
    ActionToggleTrace = 13,
    ActionTraceWindowValue = 15,
    ActionRtmCommand = 16,
};
int RunEngineAction(const char* text, int action);
void QueueTypedText(const char* text, int asKeys);
// No text: writes the breakpoint list as the saved text and returns the
// saved text (an empty list keeps it as it was; null when there is none); a
// non-empty text is stored as the saved text.
char* AccessSavedBreakpointText(const char* text);
extern char* SavedBreakpointText;   // null when none

// The memory-map range that holds the address, or null.
MapRange* FindMapRange(uint32_t address);

// Served inside the task after a yield when the plug-in left a request.
void ServicePluginRequest();
