/*
 * Drives the engine task the way the interface would, for tests. Start clears the hand-over words,
 * copies the option text, opens the emulator and primes the task, then resumes it until it waits
 * for a key. Each resume is followed by serving any request the engine left and taking any status
 * message. Typed input goes through the mailbox and again runs the engine until a key wait or
 * park. A file-level fake clock replaces the tick source for the double's lifetime.
 */
#include "ui_double.h"

#include <cstring>

#include "engine/handover.h"
#include "engine/options.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "platform/system/beep.h"
#include "platform/system/clock.h"
#include "target/emulator_calls.h"

namespace {

// Shared by every double; it starts at 100000 and only moves through AdvanceTime or reads while
// the clock runs.
uint32_t FakeTick = 100000;
bool ClockRuns = false;

// While running, each reading returns the tick and then increments it, so successive reads give
// 100000, 100001 and so on.
uint32_t FakeTickSource() { return ClockRuns ? FakeTick++ : FakeTick; }

// Zeroes every hand-over word so that a request, key or error from an earlier run does not reach
// the new engine.
void ResetHandOverWords()
{
    EngineInputMailbox = {};
    EngineKeyEvent = {};
    EngineWaitState = 0;
    UiRequestCode = 0;
    UiRequestArgs = {};
    EngineMessageWord = 0;
    PendingErrorCode = 0;
    FatalExitFlags = 0;
    ErrorBoxMode = 0;
    SuppressNextBeep = 0;
    PluginRequest = {};
    TypedInputQueue = nullptr;
}

}   // namespace

UiDouble::UiDouble()
{
    SetTickSource(FakeTickSource);
    SetBeepCountingOnly(true);
}

UiDouble::~UiDouble()
{
    // Undoes the constructor and Start: stops the clock, closes the emulator and removes the fake
    // tick source.
    ClockRuns = false;
    EmuClose();
    SetTickSource(nullptr);
}

void UiDouble::Start(const char* options)
{
    ResetHandOverWords();
    // Copies at most sizeof EngineOptionText - 1 bytes, so a longer option text is cut off.
    std::strncpy(EngineOptionText, options, sizeof EngineOptionText - 1);
    EmuOpen();   // the frame opens the emulator before the engine starts
    AllocateEngineStack();
    PrimeEngineTask();
    RunUntilKeyWait();
}

void UiDouble::ResumeOnce()
{
    // Runs before the resume, so a key it puts into the mailbox is seen by this very resume.
    if (beforeResume)
        beforeResume();
    ResumeDebuggerTask();
    ServeRequest();
    TakeStatusMessage();
}

int UiDouble::RunUntilKeyWait(int maxResumes)
{
    int resumes = 0;
    // Resumes at least once, even if the engine is already waiting for a key.
    do {
        ResumeOnce();
        ++resumes;
    } while (!IsWaitingForKey() && !IsParked() && resumes < maxResumes);
    return resumes;
}

void UiDouble::TypeChar(int c)
{
    // The cast chain sign-extends bytes from 0x80 up, so 0x82 arrives as 0xFF82.
    EngineInputMailbox.character = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(c)));
    RunUntilKeyWait();
}

void UiDouble::TypeLine(const std::string& line)
{
    for (char c : line)
        TypeChar(static_cast<unsigned char>(c));
    TypeChar('\r');
}

void UiDouble::SendKeyCode(uint16_t keyCode, uint16_t modifiers)
{
    EngineInputMailbox.EngineKeyCode = keyCode;
    EngineInputMailbox.KeyModifierBits = modifiers;
    RunUntilKeyWait();
}

void UiDouble::Quit()
{
    // Sends at most ten quit codes, stopping as soon as the engine parks.
    for (int i = 0; i < 10 && !IsParked(); ++i)
        SendKeyCode(KeyQuitCode);
}

bool UiDouble::IsParked() const { return EngineWaitState == WaitStateParked; }

bool UiDouble::IsWaitingForKey() const { return EngineWaitState == WaitStateKey; }

int UiDouble::CountRequests(uint16_t code) const
{
    int n = 0;
    for (const RecordedRequest& r : requests_)
        n += r.code == code;
    return n;
}

void UiDouble::ServeRequest()
{
    // A code of 0 means no request is pending.
    if (!UiRequestCode)
        return;
    const UiRequestArgsRecord& a = UiRequestArgs;
    RecordedRequest r{UiRequestCode, a.a1, a.a2, a.a3, a.a4, a.a5, {}};
    if (r.code == 11)
        r.text = MessageBuffer;
    requests_.push_back(r);
    // Runs before the code is cleared, so the handler can still write answers into UiRequestArgs.
    if (onRequest)
        onRequest(r);
    UiRequestCode = 0;
}

// The status bar takes a message-buffer text as the interface's timer does.
void UiDouble::TakeStatusMessage()
{
    // Takes the message only when the word holds 0x4000, then sets 0x2000, so the same text is not
    // taken again on the next resume.
    if (EngineMessageWord != 0x4000)
        return;
    statusTexts_.push_back(MessageBuffer);
    EngineMessageWord = 0x2000;
}

std::string UiDouble::ScreenRow(unsigned row)
{
    std::string text;
    if (row >= kScreenCellRows)
        return text;
    const uint8_t* cells = TextScreen.cells + row * kScreenRowStride;
    for (unsigned column = 0; column < kScreenColumns; ++column)
        text.push_back(static_cast<char>(cells[column * 2] ? cells[column * 2] : ' '));
    // For an all-blank row, find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
    // text is erased and an empty string results.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string UiDouble::CommandAreaText()
{
    std::string text;
    // Reads from the command region's top row through TextScreen.rows - 1, ending each row with
    // '\n'.
    for (unsigned row = ScreenRegions[kRegionCommand].topRow; row < TextScreen.rows; ++row)
        text += ScreenRow(row) + "\n";
    return text;
}

void UiDouble::AdvanceTime(uint32_t ms) { FakeTick += ms; }

uint32_t UiDouble::Now() { return FakeTick; }

void UiDouble::RunClock(bool running) { ClockRuns = running; }
