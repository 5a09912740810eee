// The check after every stop: which breakpoint was hit, its pass count, the
// run on over passes that are not used up, and the command text of a hit.
#include "engine/breakpoints.h"
#include "engine/breakpoints_internal.h"

#include "engine/console.h"
#include "engine/exec.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/macro.h"
#include "engine/task.h"
#include "platform/system/clock.h"
#include "program/mips_encoding.h"
#include "resources/message_ids.h"
#include "target/emulator_calls.h"
#include "target/memory_layer.h"
#include "target/registers.h"
#include "target/run_control.h"

namespace {

constexpr unsigned kEmuErrorTextMessage = 0xFFF;   // the emulator's error text
constexpr uint16_t kMapErrorOfEmulator = 0xFFFF;
constexpr uint16_t kSkipCommand = 0xFFFF;
// While the restarted target stops again within this time the engine
// waits for it without giving the interface a turn.
constexpr uint32_t kBusyWaitMs = 30;

enum class Verdict { kNoMatch, kStands, kRunOn };

bool ReportMapError()
{
    if (!MemoryMapError)
        return false;
    const uint16_t error = MemoryMapError;
    MemoryMapError = 0;
    SetMessage(error == kMapErrorOfEmulator ? kEmuErrorTextMessage : kMessageMapError, MessagePlain);
    return true;
}

// The target stopped at the breakpoint of a delay slot: the CPU restarts a
// delay slot from its branch, so the PC is the branch's.
bool StoppedInDelaySlot()
{
    uint32_t bits = 0;
    return ZxeBinding::GetBreakStatus(&bits) == 0 && (bits & ZXE_BREAK_DELAY_SLOT);
}

Verdict MatchStop()
{
    HitBreakpointNumber = 0;
    uint32_t pc = RegisterCache.low[kRowPc];
    if (StoppedInDelaySlot())
        pc += mips::kDelaySlotOffset;
    const uint32_t mask = BreakAddressMask;
    bool matched = false, stands = false;
    for (int i = SoftwareBreakpointTable.count - 1; i >= 0; --i) {
        SoftwareBreakpoint& entry = SoftwareBreakpointTable.entries[i];
        if (!(entry.flags & kBreakEnabled) || (entry.address & mask) != (pc & mask))
            continue;
        matched = true;
        if (entry.pass < 2) {
            stands = true;
            HitBreakpointNumber = static_cast<uint16_t>(i + 1);
        } else {
            --entry.pass;
            if (CheckEscapeKey())
                stands = true;
        }
    }
    if (HitBreakpointNumber && SoftwareBreakpointTable.entries[HitBreakpointNumber - 1].command)
        PendingBreakpointCommand = HitBreakpointNumber;
    if (!matched)
        return Verdict::kNoMatch;
    return stands ? Verdict::kStands : Verdict::kRunOn;
}

// Starts the target again and waits for its stop: without a yield for the
// first moments, so that passes that come quickly are counted at the
// target's speed. False when it did not start or the user stopped it.
bool RestartAndWait()
{
    const uint16_t async = AsyncGoMode;
    const ExecState state = ExecStateCode;
    AsyncGoMode = 2;   // start only
    TraceStepGo(false);
    AsyncGoMode = async;
    if (!(RunState & kRunRunning) || EngineErrorWord)
        return false;
    RunMode = 1;
    const uint32_t start = GetTickCountMs();
    while (!PollRunState()) {
        if (ExecStateCode != ExecState::kStopWanted && (CheckEscapeKey() || ExecStateCode == ExecState::kExitAsked)) {
            ExecStateCode = ExecState::kStopWanted;
            StopAndPoll();
        }
        if (GetTickCountMs() - start >= kBusyWaitMs)
            YieldToGui();
    }
    RunState = kRunIdle;
    AfterRun(0);
    if (ExecStateCode == ExecState::kStopWanted)
        return false;
    ExecStateCode = state;
    return true;
}

}   // namespace

int CheckBreakpointHit()
{
    ReportMapError();
    const bool step = ExecStateCode == ExecState::kStepStarting;
    Verdict verdict = MatchStop();
    if (step || ExecStateCode == ExecState::kStopWanted || ExecStateCode == ExecState::kExitAsked)
        return verdict == Verdict::kRunOn ? 1 : 0;
    while (verdict == Verdict::kRunOn) {
        if (!RestartAndWait() || ReportMapError())
            return 0;
        verdict = MatchStop();
    }
    return 0;
}

int TakeBreakpointCommand()
{
    const uint16_t number = PendingBreakpointCommand;
    PendingBreakpointCommand = 0;
    if (number == 0 || number == kSkipCommand || number > SoftwareBreakpointTable.count)
        return 0;
    // The user's Esc during the run or the stop's display makes the stop
    // stand: the command, which may well start the target again, waits.
    if (UserStoppedRun() || UserBreakFlag)
        return 0;
    BreakpointCommandText(SoftwareBreakpointTable.entries[number - 1], InputLine, sizeof InputLine);
    if (InputLine[0] == 0)
        return 0;
    EchoMacroLine();
    return 1;
}
