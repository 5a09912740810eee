// The system-call service: the entry and its emulator break, the calls that
// reach the console and the keyboard, and the SYSC command.
#include "target/system_call.h"

#include <cstring>

#include "engine/breakpoints.h"
#include "engine/console.h"
#include "engine/handover.h"
#include "resources/message_ids.h"
#include "target/emu_breakpoints.h"
#include "target/registers.h"
#include "target/run_control.h"
#include "target/system_call_internal.h"

uint32_t SystemCallEntry = 0;

namespace {

constexpr int kRowR1 = 1, kRowR2 = 2;
constexpr int kKeptKeys = 16;

// Keys typed while the target runs, oldest first, for its getc.
uint8_t KeptKeys[kKeptKeys];
int KeptKeyCount = 0;

// The waiting key without waiting, 0 when none: what the run's break check
// kept (it takes Esc itself). The service does not poll the interface: a
// request served at a poll must not meet a target between stop and run.
uint32_t TakeTargetKey()
{
    if (KeptKeyCount == 0)
        return 0;
    const uint8_t key = KeptKeys[0];
    std::memmove(KeptKeys, KeptKeys + 1, --KeptKeyCount);
    return key;
}

// The target's string on the console, as far as it can be read; a CR is
// followed by a LF.
void PrintTargetText(uint32_t address)
{
    char text[kTargetTextSize];
    {
        SavedAccessErrors saved;
        ReadTargetText(address, text);
    }
    for (const char* p = text; *p; ++p) {
        ConPutChar(*p);
        if (*p == '\r')
            ConPutChar('\n');
    }
}

void PrintSystemCallState()
{
    ConsolePrintf("\nSYSTEM CALL = %s", SystemCallEntry ? "ON" : "OFF");
    if (SystemCallEntry)
        ConsolePrintf(" Entry Point=%08lx", SystemCallEntry);
}

}   // namespace

int ReadTargetText(uint32_t address, char* text)
{
    uint32_t n = 0;
    for (; n < kTargetTextSize; ++n) {
        text[n] = static_cast<char>(ReadTargetByte(address + n));
        if (SavedAccessErrors::Failed())
            break;
        if (text[n] == 0)
            return static_cast<int>(n);
    }
    // Unreadable, or no NUL even in the buffer's last byte.
    text[n < kTargetTextSize ? n : kTargetTextSize - 1] = 0;
    return -1;
}

int ServeSystemCall()
{
    const uint32_t r1 = RegisterCache.low[kRowR1];
    if (SystemCallEntry == 0 || (r1 & 0xFF00) != kSystemCallCode || RegisterCache.low[kRowPc] != SystemCallEntry)
        return 0;
    uint32_t& r2 = RegisterCache.low[kRowR2];
    switch (const auto number = static_cast<SystemCallNumber>(r1 & 0xFF)) {
    case SystemCallNumber::kPutc:
        ConPutChar(r2 & 0xFF);
        break;
    case SystemCallNumber::kGetc:
        r2 = TakeTargetKey();
        break;
    case SystemCallNumber::kPuts:
        PrintTargetText(r2);
        break;
    case SystemCallNumber::kCreat:
    case SystemCallNumber::kOpen:
    case SystemCallNumber::kClose:
    case SystemCallNumber::kRead:
    case SystemCallNumber::kWrite:
    case SystemCallNumber::kLseek:
        r2 = HostFileCall(number, r2);
        break;
    default:
        break;
    }
    RegisterCache.upper[kRowR2] = (r2 & 0x80000000u) ? 0xFFFFFFFFu : 0;
    // The result reaches the target now: a stop that stands here, or a
    // source-line step going on from it, writes no registers back.
    WriteBackSystemCallRegisters();
    if (EnabledBreakpointAt(SystemCallEntry))
        return 0;   // the user's breakpoint wins
    return RunMode == kRunModeStep ? 0 : 1;
}

bool ChangeSystemCallEntry(uint32_t entry)
{
    if (entry == SystemCallEntry)
        return true;
    HoldEmulatorBreak(entry, BreakOwner::kSystemCall);
    if (EngineErrorWord)
        return false;
    if (SystemCallEntry != 0)
        ReleaseEmulatorBreak(SystemCallEntry, BreakOwner::kSystemCall);
    SystemCallEntry = entry;
    return true;
}

void SwitchSystemCallsOff()
{
    if (SystemCallEntry == 0)
        return;
    ReleaseEmulatorBreak(SystemCallEntry, BreakOwner::kSystemCall);
    RunMode = kRunModeNone;
    SystemCallEntry = 0;
    KeptKeyCount = 0;
}

void KeepKeyForTarget(int key)
{
    if (SystemCallEntry != 0 && KeptKeyCount < kKeptKeys)
        KeptKeys[KeptKeyCount++] = static_cast<uint8_t>(key);
}

void CmdSystemCall()
{
    if (RunState & kRunRunning) {
        ShowError(kMessageTargetRunning);
        return;
    }
    SkipBlanksAtCursor();
    if (*ParseCursor == 0) {
        PrintSystemCallState();
        return;
    }
    if (MatchKeyword("OFF") == 0) {
        SwitchSystemCallsOff();
        return;
    }
    // The entry's first word runs as a no-operation after each call.
    const uint32_t entry = ParseAddressArg();
    if (EngineErrorWord || ReadTargetWord(entry) != 0) {
        ShowError(kMessageBadAddress);
        return;
    }
    ChangeSystemCallEntry(entry);
}
