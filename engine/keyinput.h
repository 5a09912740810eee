// Key input of the engine: the one key reader, the binding tables and the
// key functions, the user key macros, the key legend, keystroke recording
// (-LOG) and playback (-KEY).
#pragma once

#include <cstdint>

#include "engine/handover.h"

// Key numbers: 1 page down, 2 page up, 3 insert, 4 delete, 5 up, 6 left,
// 7 right, 8 down, 9 home/clear, 10 end/help, 11-20 F1-F10; 0 any other.
constexpr int kKeyNumberCount = 21;
constexpr int kKeyFunctionCount = 72;
constexpr int kCtrlLetterCount = 27;   // control characters 0..26
constexpr int kCtrlDigitCount = 10;
constexpr int kUserKeyMacroCount = 10;
constexpr int kUserKeyMacroTextSize = 1024;

// Modifier bits of a KeyEvent's flags.
constexpr uint8_t kKeyShift = 0x01;
constexpr uint8_t kKeyAlt = 0x08;
constexpr uint8_t kKeyCtrl = 0x10;

constexpr int kKeyEsc = 0x1B;

// A key function returns the key value for the caller (0 = nothing).
using KeyFunction = int (*)();
extern const KeyFunction KeyFunctionTable[kKeyFunctionCount];

// Binding mode: 0 raw, 1 line editing, 2 and above the alternate table.
extern uint16_t KeyBindingMode;
// Incremented around every blocking key read; bindings apply at level 1.
extern uint16_t KeyNestingCounter;
// The letter a key function leaves for the line editor with Esc (0 = real Esc).
extern uint8_t EditingCode;
// 0 none; the prefix key sets 2; each key read advances it modulo 4.
extern uint16_t KeyPrefixState;
// 0 plain, 10 ctrl, 20 shift, 0x8000 shift+ctrl; 40 while the code cursor
// shows an expression.
extern uint16_t KeyLegendState;

// Binding rows indexed by key number.
extern uint8_t PlainKeyBindings[kKeyNumberCount];
extern uint8_t ShiftKeyBindings[kKeyNumberCount];
extern uint8_t CtrlKeyBindings[kKeyNumberCount];
extern uint8_t AlternateKeyBindings[kKeyNumberCount];
// Ctrl+letter tables for mode 1 ([0]) and mode 2 ([1]), by control character.
extern uint8_t CtrlLetterBindings[2][kCtrlLetterCount];
// Ctrl+digit table for mode 1.
extern uint8_t CtrlDigitBindings[kCtrlDigitCount];

// Texts typed by F1-F10 pressed with shift and ctrl together; an empty
// text is an empty slot. Kept with the history-state file.
extern char UserKeyMacroSlots[kUserKeyMacroCount][kUserKeyMacroTextSize];

// The state beside the typed-input queue (TypedInputQueue, engine/handover.h).
struct TypedInputStateRecord {
    uint16_t initMacroChecked;   // "<init.mcr" is typed at most once
    uint16_t started;            // the queue has delivered its first character
    uint8_t previous;            // the previous typed character
};
extern TypedInputStateRecord TypedInputState;

struct KeystrokeRecordState {
    int handle;   // 0 = none
    char fileName[258];
};
extern KeystrokeRecordState KeystrokeRecordFile;

constexpr int kScriptLineSize = 130;   // a script line of at most 129 characters
struct KeystrokeScriptState {
    int handle;   // 0 = none
    char line[kScriptLineSize];
    const char* typing;   // into the line being typed, null when none
    int16_t ticks;
    uint16_t lineDelay;   // *TM_MAX
    uint16_t keyDelay;    // *TM_KEY
    uint8_t lastTickByte;
    // A key that a key poll's step typed, kept for the next key read.
    bool keyHeld;
    KeyEvent heldKey;
};
extern KeystrokeScriptState KeystrokeScript;

// The engine tick byte (55 ms) as playback last read it.
extern uint8_t PlaybackTickByte;
// Set while a key poll of playback has yielded: the engine is in the middle
// of a command, and the interface resumes it as soon as it is idle.
extern uint16_t PlaybackPollWaits;

// Set by the interface once the debugger windows exist.
extern uint16_t WindowsCreatedFlag;

int KeyNumberOf(uint8_t keyCode);

int ReadKey();
// ReadKey until a key is pressed or typed: a tick, a repaint or an event
// of the code window is waited over. The quit code of a closing debugger
// answers as Esc, so that no wait holds the close up.
int WaitForKeyPress();
int GetKey();
int PollKey();
int RawKeyWithRecording();
// Playback runs once a script is open and the windows exist, as typed keys
// would come.
bool PlaybackRuns();
// PollKey during playback: lets the interface run, counts ticks and
// advances the script one step; CR every 15 ticks, else 0. A key the step
// typed is held for the next key read, so that none is lost.
int PlaybackPoll();
void RestoreCommandArea();
void PostKeyModifierState();
void KeyRunCommand(int mode);

// Types text through the queue (the user key macros, the start-up macro).
void TypeTextAsKeys(const char* text);
// Empties the typed-input queue (after an error, so the rest is not run).
void ClearTypedInputQueue();

// -LOG and -KEY at start-up, from the options; the record file at quit.
void OpenKeystrokeFiles();
void CloseKeystrokeRecordFile();
// Prints, once, what went wrong opening those files (after the banner).
void PrintKeystrokeFileReport();
