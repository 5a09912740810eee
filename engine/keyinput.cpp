// The one key reader of the engine: typed-input queue first, then keystroke
// playback or the interface's mailbox; special keys and Ctrl keys become
// key functions by the binding tables.
#include "engine/keyinput.h"

#include <cstdio>

#include "engine/code_events.h"
#include "engine/handover.h"
#include "engine/strfuncs.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "target/run_control.h"

uint16_t KeyBindingMode;
uint16_t KeyNestingCounter;
uint8_t EditingCode;
uint16_t KeyPrefixState;
uint16_t KeyLegendState;
char UserKeyMacroSlots[kUserKeyMacroCount][kUserKeyMacroTextSize];
TypedInputStateRecord TypedInputState;
uint16_t WindowsCreatedFlag;

namespace {

constexpr const char* kStartupMacroFile = "init.mcr";
constexpr const char* kStartupMacroLine = "<init.mcr\r";
constexpr uint16_t kLegendShiftCtrl = 0x8000;
constexpr uint16_t kLegendShift = 20;
constexpr uint16_t kLegendCtrl = 10;

// 0 none; otherwise the kind of the pop-up or status display shown.
int CommandAreaCoverKind;

// What the last GetKey was handed: nothing (a tick, a repaint, an event of
// the code window), a key, or the quit code of a closing debugger.
enum class KeyArrival : uint8_t {
    kNothing,   // the wait returned without a key
    kKey,       // a typed or pressed key
    kQuit,      // the interface closes the debugger
};
KeyArrival LastArrival = KeyArrival::kNothing;

KeyArrival ArrivalOf(uint16_t engineKeyCode)
{
    if (engineKeyCode == KeyQuitCode)
        return KeyArrival::kQuit;
    return IsInternalCode(engineKeyCode) ? KeyArrival::kNothing : KeyArrival::kKey;
}

void AdvancePrefixState()
{
    if (KeyPrefixState)
        KeyPrefixState = (KeyPrefixState + 1) % 4;
}

// Typed once, when the windows exist and the file is in the current directory.
void CheckStartupMacro()
{
    if (TypedInputState.initMacroChecked || !WindowsCreatedFlag)
        return;
    TypedInputState.initMacroChecked = 1;
    int32_t handle = FileOpen(kStartupMacroFile, kFileRead);
    if (handle == -1)
        return;
    FileClose(handle);
    TypeTextAsKeys(kStartupMacroLine);
}

// The next character of the queue, or -1 when the queue is empty. Every
// byte comes as a character with no modifier, so that TAB or another control
// byte of a pasted text never runs a Ctrl key function. An LF after a CR is
// skipped; a lone LF ends a line as CR does.
int NextTypedCharacter()
{
    while (TypedInputQueue) {
        uint8_t c = static_cast<uint8_t>(*TypedInputQueue);
        if (c == 0) {
            ClearTypedInputQueue();
            return -1;
        }
        if (!TypedInputState.started) {
            TypedInputState.started = 1;
            KeyPrefixState = 0;
        }
        ++TypedInputQueue;
        uint8_t previous = TypedInputState.previous;
        TypedInputState.previous = c;
        if (c == '\n' && previous == '\r')
            continue;
        // Between typed lines the interface gets one turn; a key it brings
        // meanwhile is dropped, the typed text has the priority.
        if (previous == '\r' || previous == '\n')
            WaitForGuiInput(WaitStatePoll);
        AdvancePrefixState();
        return c == '\n' ? '\r' : c;
    }
    return -1;
}

uint16_t LegendStateFor(uint8_t flags)
{
    bool shift = flags & kKeyShift, ctrl = flags & kKeyCtrl;
    if (shift && ctrl)
        return kLegendShiftCtrl;
    if (KeyBindingMode >= 2)
        return kLegendShift;
    return shift ? kLegendShift : ctrl ? kLegendCtrl : 0;
}

int NoKey()
{
    if (KeyBindingMode == 0)
        return 0;
    uint16_t state = LegendStateFor(EngineKeyEvent.flags);
    if (state != KeyLegendState) {
        KeyLegendState = state;
        PostKeyModifierState();
    }
    return 0;
}

int RunKeyFunction(uint8_t number) { return number < kKeyFunctionCount ? KeyFunctionTable[number]() : 0; }

// Shift+ctrl with F1-F10 types that key's macro; true when it was one.
bool TypedUserKeyMacro(int keyNumber, uint8_t flags)
{
    if ((flags & (kKeyShift | kKeyCtrl)) != (kKeyShift | kKeyCtrl))
        return false;
    if (keyNumber < 11)
        return false;
    const char* text = UserKeyMacroSlots[keyNumber - 11];
    if (text[0])
        TypeTextAsKeys(text);
    return true;
}

int SpecialKey()
{
    EngineInputMailboxRecord& box = EngineInputMailbox;
    if (KeyNestingCounter != 1 || KeyBindingMode == 0) {
        box.EngineKeyCode = 0;
        return 0;
    }
    uint8_t flags = EngineKeyEvent.flags;
    if (KeyBindingMode >= 2) {
        int keyNumber = IsInternalCode(box.EngineKeyCode) ? 0 : KeyNumberOf(EngineKeyEvent.keyCode);
        box.EngineKeyCode = 0;
        if (TypedUserKeyMacro(keyNumber, flags))
            return 0;
        return RunKeyFunction(AlternateKeyBindings[keyNumber]);
    }
    if (IsInternalCode(box.EngineKeyCode)) {
        CodeWindowDispatch();
        return 0;
    }
    int keyNumber = KeyNumberOf(EngineKeyEvent.keyCode);
    if (TypedUserKeyMacro(keyNumber, flags))
        return 0;
    const uint8_t* row = (flags & kKeyCtrl) ? CtrlKeyBindings
        : (flags & kKeyShift)               ? ShiftKeyBindings
                                            : PlainKeyBindings;
    return RunKeyFunction(row[keyNumber]);
}

int Character(uint8_t c, uint8_t flags)
{
    if (RunState != 0 && c == kKeyEsc && EditingCode == 0) {
        RequestForceBreak(2);
        return 0;
    }
    if (KeyBindingMode == 0 || !(flags & kKeyCtrl))
        return c;
    if (c >= 1 && c <= 26) {
        uint8_t number = CtrlLetterBindings[KeyBindingMode == 1 ? 0 : 1][c];
        if (number && KeyNestingCounter == 1)
            return RunKeyFunction(number);
        return c;
    }
    if (KeyBindingMode == 1 && c >= '0' && c <= '9' && KeyNestingCounter == 1)
        return RunKeyFunction(CtrlDigitBindings[c - '0']);
    return c;
}

}   // namespace

int ReadKey()
{
    ++KeyNestingCounter;
    ResetKeyRepeatTimer();
    int key = GetKey();
    if (KeyNestingCounter)
        --KeyNestingCounter;
    return key;
}

int GetKey()
{
    CheckStartupMacro();
    int typed = NextTypedCharacter();
    LastArrival = typed >= 0 ? KeyArrival::kKey : KeyArrival::kNothing;
    if (typed >= 0)
        return Character(static_cast<uint8_t>(typed), 0);
    if (!RawKeyWithRecording())
        return NoKey();
    LastArrival = ArrivalOf(EngineInputMailbox.EngineKeyCode);
    if (CommandAreaCoverKind)
        RestoreCommandArea();
    EditingCode = 0;
    AdvancePrefixState();
    if (EngineKeyEvent.character && !IsInternalCode(EngineInputMailbox.EngineKeyCode))
        return Character(EngineKeyEvent.character, EngineKeyEvent.flags);
    return SpecialKey();
}

int WaitForKeyPress()
{
    for (;;) {
        const int key = ReadKey();
        if (LastArrival == KeyArrival::kKey)
            return key;
        if (LastArrival == KeyArrival::kQuit)
            return kKeyEsc;
    }
}

int PollKey()
{
    if (PlaybackRuns())
        return PlaybackPoll();
    if (!ThrottledGuiPoll())
        return 0;
    uint8_t c = EngineKeyEvent.character;
    EngineKeyEvent.character = 0;   // a cached poll result does not repeat the key
    return c;
}

void RestoreCommandArea()
{
    // A status display shown while the target runs stays until the stop.
    if (CommandAreaCoverKind == 2 && (RunState & 1))
        return;
    CommandAreaCoverKind = 0;
    ScrollBackRedraw();
    SetCaretAndPollTarget(TextScreen.cursorColumn, TextScreen.cursorRow);
}

void PostKeyModifierState()
{
    if (KeyLegendState > kLegendShift)
        return;
    UiRequestCode = RequestKeyLegend;
    UiRequestArgs.a1 = KeyLegendState / 10;
}

void TypeTextAsKeys(const char* text)
{
    if (text != TypedTextBuffer)
        StrCopyLen(TypedTextBuffer, text);
    TypedInputQueue = TypedTextBuffer;
    TypedInputState.started = 0;
    TypedInputState.previous = 0;
}

void ClearTypedInputQueue()
{
    TypedInputQueue = nullptr;
    TypedInputState.started = 0;
    TypedInputState.previous = 0;
}
