// The report at the end of every run or step: the code at the PC, the
// registers and the instruction there, and the break reason in the status
// line.
#include "engine/codepane.h"
#include "engine/console.h"
#include "engine/exec.h"
#include "engine/handover.h"
#include "engine/options.h"
#include "engine/unassemble.h"
#include "program/backtrace.h"
#include "program/frame_context.h"
#include "target/emulator_calls.h"
#include "target/registers.h"
#include "target/run_control.h"

namespace {

constexpr uint16_t kAssemblerToolchain = 16;
constexpr uint16_t kUnwindAtEntry = 3;
// "ﾌﾞﾚｰｸ No.= " in half-width katakana.
constexpr const char* kBreakNumberText = "\xCC\xDE\xDA\xB0\xB8 No.= %u";
constexpr int kBreakReasonSize = 160;

void PrintStopPlace(uint32_t address)
{
    UnwindInit();
    if (ToolchainKind != kAssemblerToolchain && UnwindOneFrame(kUnwindAtEntry) != 0)
        return;
    char line[kUnassembleLineSize];
    FormatDisasmLine(address, line);
    PrintSymbolLabel(address);
    ConsolePrintf("\n\t%s", line);
}

}   // namespace

void ReportStop(int flags)
{
    CodePane.showReason = (flags & kReportAfterStep) ? 0 : kShowAfterRun;
    ShowCodeAtPc();
    if (flags & kReportQuiet)
        return;
    CmdRegister(nullptr, kRegisterSetGeneral, kModePrint, kAllRows);
    // The pane may start rows above the PC; the report is of the PC's code.
    PrintStopPlace(RegisterCache.low[kRowPc] & ~3u);
}

void ShowBreakReason(int flags)
{
    char text[kBreakReasonSize] = "";
    if (HitBreakpointNumber && TextScreen.region == kRegionCommand)
        FormatToBuffer(text, kBreakNumberText, HitBreakpointNumber);
    if (BreakCauseTextFlag) {
        BreakCauseTextFlag = 0;
        FormatToBuffer(text, "%s", EmuErrorText);
    }
    if (text[0]) {
        PostMessageText(text);
        RunningNoticeState = 1;
    }
    if (flags)
        HitBreakpointNumber = 0;
}
