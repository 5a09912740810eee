// The frame of a function on the call chain: unwinding from the current
// PC to the innermost frame of the function that contains an address, with
// the registers as that frame sees them.
#include "program/frame_context.h"

#include <cstring>

#include "engine/options.h"
#include "program/backtrace.h"
#include "program/scopes.h"
#include "target/memory_layer.h"
#include "target/registers.h"
#include "target/run_control.h"

namespace {
constexpr uint16_t kAssemblerToolchain = 16;
constexpr unsigned kMaxFrames = 100;
}   // namespace

FrameContextState FrameContext;

uint32_t FindCallerFrame(uint32_t address)
{
    if ((RunState & kRunRunning) || ToolchainKind == kAssemblerToolchain)
        return 0;
    if (GetFrameInfo(address) == 0)
        return 0;
    const uint32_t function = FrameFacts.start;
    UnwindInit();
    for (unsigned n = 0; n < kMaxFrames; ++n) {
        const uint32_t pc = UnwindState.pc, sp = UnwindState.sp, at = UnwindLookupPc();
        uint32_t registers[32];
        std::memcpy(registers, UnwindState.registers, sizeof registers);
        if (UnwindOneFrame(kUnwindQuiet) == 0)
            return 0;
        if (FrameFacts.start == function) {
            EnterUnwoundFrame(at, registers);
            const uint32_t scope = InnermostScopeAt(at);
            FrameContext.functionScope = OutermostScope;
            return scope;
        }
        if (UnwindState.stop || (UnwindState.pc == pc && UnwindState.sp == sp))
            return 0;
        ScanPrologue(at);
    }
    return 0;
}

bool ArgumentRegisterAt(uint32_t address, uint32_t* reg, uint32_t* shift)
{
    // Only while the frame is the stopped target's own, at its entry.
    const uint32_t sp = FrameContext.registers[kSp], offset = address - sp;
    if (!FrameContext.entryMode || FrameContext.pc != RegisterCache.low[kRowPc] || sp != RegisterCache.low[kSp] ||
        offset >= 4 * kArgumentRegisters)
        return false;
    *reg = kFirstArgumentRegister + offset / 4;
    *shift = 8 * (TargetLittleEndian ? offset % 4 : 3 - offset % 4);
    return true;
}

bool TouchesArgumentRegisters(uint32_t address, uint32_t size)
{
    uint32_t reg, shift;
    return ArgumentRegisterAt(address, &reg, &shift) || ArgumentRegisterAt(address + size - 1, &reg, &shift);
}
