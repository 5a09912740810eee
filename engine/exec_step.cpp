// T and P: stepping by instruction (into or over calls) and by source line,
// with the first source-line step after a load running to main.
#include "engine/codepane.h"
#include "engine/console.h"
#include "engine/exec.h"
#include "engine/exec_internal.h"
#include "engine/handover.h"
#include "program/inlined_blocks.h"
#include "program/load_command.h"
#include "program/mips_encoding.h"
#include "program/modules.h"
#include "program/source_files.h"
#include "program/symbols.h"
#include "resources/message_ids.h"
#include "target/memory_layer.h"
#include "target/registers.h"
#include "target/run_control.h"

namespace {

constexpr uint16_t kSourceStepFirst = 1, kSourceStepFurther = 2, kSourceStepEnded = 16;

uint32_t Pc() { return RegisterCache.low[kRowPc]; }

// Where a source-line step stops, as gdb's next does: at the start of a
// statement row of another line than the one it steps from. Rows inside
// statements (optimised code) are passed over; a step that lands inside
// another line (a return, a jump) steps from that line on, so that a loop
// back to its start, or the caller's next line, is a line of its own.
// An inlined call is a call: a step over it stops at the call's line where
// it reaches the call from another line, and otherwise goes on until the PC
// has left the inlined code; a step into it stops where the inlined body's
// first line starts.
class LineStep {
public:
    explicit LineStep(uint32_t pc)
        : inLine_(FindLinePlace(pc, &range_))
        , from_(range_)
        , hasFrom_(inLine_)
    {
        // At an inlined call the PC stands in the calling code, on the
        // call's line.
        const uint32_t call = InlinedCallAt(pc);
        frame_ = call ? GetInlinedBlock(call)->outer : InlinedBlockAt(pc);
        if (call && CallLinePlace(call, &from_)) {
            hasFrom_ = true;
            inLine_ = false;
        }
    }

    // Whether the step starts in a line.
    bool StartsInLine() const { return hasFrom_; }

    bool StopsAt(uint32_t pc, bool over)
    {
        if (const uint32_t call = EnteredCall(pc)) {
            inLine_ = false;   // the line lookups start afresh where the PC leaves it
            return over ? StopsAtCall(call, pc) : StopsInBody(pc);
        }
        if (inLine_ && pc >= range_.start && pc < range_.end)
            return false;   // still in the code of the same entry
        LinePlace here;
        inLine_ = FindLinePlace(pc, &here);
        if (!inLine_)
            return false;
        range_ = here;
        if (pc == here.start && OtherLine(here))
            return here.statement;
        from_ = here;
        hasFrom_ = true;
        return false;
    }

private:
    bool OtherLine(const LinePlace& here) const
    {
        return !hasFrom_ || here.module != from_.module || here.line != from_.line;
    }

    // The inlined call below the step's own code that holds pc (the block
    // whose code the step's code calls), 0 when pc is in the step's code.
    uint32_t EnteredCall(uint32_t pc) const
    {
        uint32_t block = InlinedBlockAt(pc);
        if (block == 0 || block == frame_ || (frame_ && !InlinedBlockWithin(block, frame_)))
            return 0;
        while (GetInlinedBlock(block)->outer != frame_)
            block = GetInlinedBlock(block)->outer;
        return block;
    }

    // A step over stops where it reaches an inlined call from another line.
    bool StopsAtCall(uint32_t call, uint32_t pc) const
    {
        LinePlace callPlace;
        return pc == GetInlinedBlock(call)->entry && CallLinePlace(call, &callPlace) && OtherLine(callPlace);
    }

    // A step into stops where an inlined body's first line starts.
    bool StopsInBody(uint32_t pc) const
    {
        for (uint32_t block = InlinedBlockAt(pc); block && block != frame_; block = GetInlinedBlock(block)->outer)
            if (pc == GetInlinedBlock(block)->bodyEntry)
                return true;
        return false;
    }

    bool inLine_;
    LinePlace range_;   // the entry whose code the PC is in
    LinePlace from_;    // the line the step goes from
    bool hasFrom_;
    uint32_t frame_;   // the inlined block (number + 1) whose code the step is in, 0 the function's own
};

// The first source-line step after a load goes to main; 1 when that was
// the whole step (main starts a line) or another stop ended it. A program
// that starts at main is there already: its step goes on from main's line,
// as a break at the PC would not stop the run that starts there.
bool RunToMain(bool* stopped)
{
    const uint32_t main = GetSymbolRecord(MainSymbolIndex - 1)->address;
    if (Pc() == main) {
        MainSymbolIndex = kMainSymbolUsed;
        return false;
    }
    if (!GoWithBreakAt(main)) {
        SetMessage(kStatusNoStepBreak, MessageTableRange);
        *stopped = true;
        return true;
    }
    MainSymbolIndex = kMainSymbolUsed;
    uint32_t line;
    *stopped = Pc() != main || StepReportsStop();
    return *stopped || FindLineByAddress(main, &line) != nullptr;
}

// Parses the count of T and P; 0 after a bad one (reported).
bool ParseStepCount(uint32_t* count)
{
    *count = 1;
    SkipBlanksAtCursor();
    if (!*ParseCursor)
        return true;
    *count = ParseValueArg();
    SkipBlanksAtCursor();
    if (EngineErrorWord || *ParseCursor) {
        ShowError(kMessageBadData);
        return false;
    }
    return true;
}

void StepCommandAt(int stepMode)
{
    uint32_t count;
    if (RunState & kRunRunning) {
        ShowError(kMessageTargetRunning);
        return;
    }
    if (ParseStepCount(&count))
        StepCommand(count, stepMode, false);
}

}   // namespace

bool StepInstruction(bool over)
{
    const uint32_t pc = Pc();
    if (over && mips::IsLinkingCall(ReadTargetWord(pc))) {
        if (!RunToReturnPoint(pc + mips::kReturnOffset)) {
            SetMessage(kStatusNoStepBreak, MessageTableRange);
            return true;
        }
    } else {
        TraceStepGo(true);
        CheckBreakpointHit();   // a breakpoint at the new PC counts its pass
    }
    return StepReportsStop();
}

bool StepSourceLine(bool over)
{
    bool stopped = false;
    if (MainSymbolIndex != 0 && MainSymbolIndex != kMainSymbolUsed && RunToMain(&stopped))
        return stopped;
    LineStep step(Pc());
    if (!step.StartsInLine())
        over = false;
    SourceStepState = kSourceStepFirst;
    for (;;) {
        stopped = StepInstruction(over);
        if (stopped || SourceStepState == kSourceStepEnded || StepStopFlag || CheckUserBreak() ||
            step.StopsAt(Pc(), over))
            break;
        SourceStepState = kSourceStepFurther;
    }
    stopped = stopped || SourceStepState == kSourceStepEnded;
    SourceStepState = 0;
    ReloadRegisterCache(0);
    return stopped;
}

void StepCommand(uint32_t count, int stepMode, bool quiet)
{
    if (RunState & kRunRunning) {
        ShowError(kMessageTargetRunning);
        return;
    }
    if (stepMode >= kStepLineInto && ModuleCount() == 0)
        stepMode -= kStepLineInto;   // without line tables a line is an instruction
    const int flags = kReportAfterStep | (quiet ? kReportQuiet : 0);
    InCodeRegion([] { UnmarkCodeCursorRow(); });
    StepStopFlag = 0;
    for (uint32_t i = 0; i < count; ++i) {
        bool stopped;
        if (stepMode < kStepLineInto) {
            stopped = StepInstruction((stepMode & 1) != 0);
            ReportStop(flags);
        } else {
            stopped = StepSourceLine((stepMode & 1) != 0);
            uint32_t line;
            const char* file = CallLineAt(Pc(), &line);
            if (!file)
                file = FindLineByAddress(Pc(), &line);
            if (!file) {
                ReportStop(flags);
                break;
            }
            CodePaneAddress = Pc();
            CodePane.showReason = 0;
            ShowCodeAt(file, line);
        }
        if (stopped || StepStopFlag || CheckUserBreak())
            break;
    }
    InCodeRegion([] { RemarkCodeCursorRow(); });
    ShowBreakReason(1);
}

void CmdTrace() { StepCommandAt(CodeDisplayMode); }

void CmdStep() { StepCommandAt(CodeDisplayMode + 1); }
