// Keystroke recording (-LOG: three bytes per key) and playback (-KEY: a
// script of typed lines, *TM_MAX and *TM_KEY delays and *CODE key events).
#include <cstdlib>
#include <cstring>

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/keyinput.h"
#include "engine/options.h"
#include "engine/strfuncs.h"
#include "program/evaluator.h"
#include "resources/message_ids.h"
#include "target/run_control.h"

KeystrokeRecordState KeystrokeRecordFile;
KeystrokeScriptState KeystrokeScript;
uint8_t PlaybackTickByte;
uint16_t PlaybackPollWaits;

namespace {

constexpr uint32_t kTickMs = 55;   // the interface's engine tick
constexpr int16_t kPollTicksPerEnter = 15;
constexpr int kMessageBufferSizeForReport = 512;

KeystrokeScriptState& S = KeystrokeScript;

void CountTick()
{
    PlaybackTickByte = static_cast<uint8_t>(GetTickCountMs() / kTickMs);
    if (PlaybackTickByte != S.lastTickByte) {
        S.lastTickByte = PlaybackTickByte;
        ++S.ticks;
    }
}

void SetKeyEvent(uint8_t flags, uint8_t keyCode, uint8_t character) { EngineKeyEvent = {flags, keyCode, character}; }

void CloseScript()
{
    FileClose(S.handle);
    S.handle = 0;
    S.typing = nullptr;
}

// Reads the next line into S.line; false at the end of the file. Bytes
// beyond the buffer are dropped up to the line's CR.
bool ReadScriptLine()
{
    int n = 0;
    uint8_t byte;
    bool any = false;
    while (FileRead(S.handle, &byte, 1) == 1) {
        if (byte == '\n')
            continue;   // the LF of a CR LF belongs to the line before
        any = true;
        if (byte == '\r')
            break;
        if (n < kScriptLineSize - 1)
            S.line[n++] = static_cast<char>(byte);
    }
    S.line[n] = 0;
    return any;
}

uint16_t DelayAfter(const char* keyword)
{
    long value = std::strtol(S.line + std::strlen(keyword), nullptr, 10);
    return static_cast<uint16_t>(value < 0 ? 0 : value > 0x7FFF ? 0x7FFF : value);
}

// "*CODE flags keycode character", hexadecimal expressions separated by
// blanks. A line that does not evaluate delivers no key.
bool TakeCodeLine()
{
    uint32_t values[3];
    char* word = S.line + 5;
    uint16_t savedRadix = DefaultRadix, savedError = EngineErrorWord;
    DefaultRadix = 16;
    EngineErrorWord = 0;
    for (uint32_t& value : values) {
        while (*word == ' ')
            ++word;
        char* end = word;
        while (*end && *end != ' ')
            ++end;
        char kept = *end;
        *end = 0;
        const char* cursor = word;
        value = *word ? EvalCommandExpression(&cursor) : 0;
        if (*word == 0 || *cursor != 0)
            EngineErrorWord = 1;
        *end = kept;
        word = end;
    }
    bool ok = EngineErrorWord == 0;
    DefaultRadix = savedRadix;
    EngineErrorWord = savedError;
    if (ok)
        SetKeyEvent(static_cast<uint8_t>(values[0]), static_cast<uint8_t>(values[1]), static_cast<uint8_t>(values[2]));
    return ok;
}

int TypeScriptCharacter()
{
    char c = *S.typing;
    if (c == 0) {
        c = '\r';
        S.typing = nullptr;
        S.ticks = 0;
    } else {
        ++S.typing;
        S.ticks = static_cast<int16_t>(S.ticks - S.keyDelay);
    }
    SetKeyEvent(0, 0, static_cast<uint8_t>(c));
    return 1;
}

bool LineDelayRuns() { return S.ticks < static_cast<int16_t>(S.lineDelay); }

// One step of the script once its delay has passed: a character, a *CODE
// key, a delay setting or the end of the file; 1 when a key is delivered.
int AdvanceScript()
{
    if (S.typing)
        return TypeScriptCharacter();
    if (!ReadScriptLine()) {
        CloseScript();
        return 0;
    }
    if (std::strncmp(S.line, "*TM_MAX", 7) == 0) {
        S.lineDelay = DelayAfter("*TM_MAX");
        return 0;
    }
    if (std::strncmp(S.line, "*TM_KEY", 7) == 0) {
        S.keyDelay = DelayAfter("*TM_KEY");
        return 0;
    }
    if (std::strncmp(S.line, "*CODE ", 6) == 0)
        return TakeCodeLine() ? 1 : 0;
    S.typing = S.line;
    S.ticks = static_cast<int16_t>(S.lineDelay);
    return TypeScriptCharacter();
}

int PlaybackStep()
{
    if (LineDelayRuns()) {
        WaitForGuiInput(WaitStatePoll);
        CountTick();
        return 0;
    }
    return AdvanceScript();
}

// The cause text of a stop that no stop display has shown yet goes to the
// status bar while the engine waits with nothing to do.
void ShowDeferredStopMessage()
{
    if (!BreakCauseTextFlag)
        return;
    BreakCauseTextFlag = 0;
    SetMessage(MessageWordEmuErrorText, MessageRawWord);
}

void RecordKeyEvent()
{
    const uint8_t bytes[3] = {EngineKeyEvent.flags, EngineKeyEvent.keyCode, EngineKeyEvent.character};
    if (FileWrite(KeystrokeRecordFile.handle, bytes, 3) != 3)
        CloseKeystrokeRecordFile();
}

// The files are opened before the start-up screen is cleared, so a failure
// is kept and printed after the banner.
char PendingFileReport[kMessageBufferSizeForReport];

void ReportFileFailure(unsigned message, const char* name)
{
    FormatToBuffer(PendingFileReport, LoadMessageText(message), name);
}

}   // namespace

bool PlaybackRuns() { return S.handle && WindowsCreatedFlag; }

int RawKeyWithRecording()
{
    if (PlaybackRuns() && S.keyHeld) {
        S.keyHeld = false;
        EngineKeyEvent = S.heldKey;
        return 1;
    }
    if (PlaybackRuns())
        return PlaybackStep();
    if (!WaitForGuiInput(WaitStateKey)) {
        ShowDeferredStopMessage();
        return 0;
    }
    if (KeystrokeRecordFile.handle)
        RecordKeyEvent();
    return 1;
}

int PlaybackPoll()
{
    PlaybackPollWaits = 1;
    WaitForGuiInput(WaitStatePoll);
    PlaybackPollWaits = 0;
    CountTick();
    if (S.ticks >= kPollTicksPerEnter) {
        S.ticks = 0;
        return '\r';
    }
    if (!S.keyHeld && !LineDelayRuns() && AdvanceScript()) {
        S.keyHeld = true;
        S.heldKey = EngineKeyEvent;
        EngineKeyEvent = {};
    }
    return 0;
}

void OpenKeystrokeFiles()
{
    UserBreakFlag = 0;
    PendingFileReport[0] = 0;
    if (KeystrokeRecordOn) {
        int32_t handle = KeystrokeFileName[0] ? FileCreate(KeystrokeFileName) : -1;
        KeystrokeRecordOn = handle != -1;
        if (handle == -1)
            ReportFileFailure(kMessageKeyRecordFailed, KeystrokeFileName);
        KeystrokeRecordFile.handle = handle == -1 ? 0 : handle;
        StrCopyLen(KeystrokeRecordFile.fileName, KeystrokeFileName);
    }
    if (KeystrokePlaybackOn) {
        int32_t handle = FileOpen(KeystrokeFileName, kFileRead);
        KeystrokePlaybackOn = handle != -1;
        if (handle == -1)
            ReportFileFailure(kMessageKeyScriptFailed, KeystrokeFileName);
        S = {};
        S.handle = handle == -1 ? 0 : handle;
    }
}

void PrintKeystrokeFileReport()
{
    if (!PendingFileReport[0])
        return;
    ConPuts(PendingFileReport);
    ConPutChar('\n');
    PendingFileReport[0] = 0;
}

void CloseKeystrokeRecordFile()
{
    if (KeystrokeRecordFile.handle)
        FileClose(KeystrokeRecordFile.handle);
    KeystrokeRecordFile.handle = 0;
}
