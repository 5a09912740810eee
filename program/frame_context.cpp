// Until the back-trace unwinds the stack, the frame of an address is the
// current one: its scope is the scope at the address, and the frame context
// stays as its owner set it. The unwinder goes one frame up from the PC: the
// prologue's saved return address, or r31 in a leaf or at an entry; it
// prints no frame text.
#include "program/frame_context.h"

#include "engine/options.h"
#include "program/scopes.h"
#include "program/symbols.h"
#include "target/memory_layer.h"
#include "target/registers.h"

namespace {
constexpr uint16_t kAssemblerToolchain = 16;
constexpr int kRegisterSp = 29, kRegisterRa = 31;
constexpr uint32_t kPrologueWords = 32;

struct {
    uint32_t pc, sp;
} Unwind;

bool IsSkippedPrologueWord(uint32_t word)
{
    uint32_t op = word >> 26;
    return word == 0 || op == 0x2B || op == 0x23;   // sw, lw
}

// The caller's pc of the frame at Unwind.pc: 0 when its function is unknown.
uint32_t CallerPc()
{
    uint32_t position = FindSymbolIndexByAddr(Unwind.pc);
    if (position == 0)
        return 0;
    uint32_t start = SymbolByAddressIndex(position - 1)->address;
    uint32_t at = start, word = ReadTargetWord(at);
    for (uint32_t n = 0; n < kPrologueWords && at < Unwind.pc && IsSkippedPrologueWord(word); ++n)
        word = ReadTargetWord(at += 4);
    const uint32_t ra = RegisterCache.low[kRegisterRa];
    if (Unwind.pc == start || (word >> 16) != 0x27BD)
        return ra;   // addiu sp,sp,-n
    uint32_t next = ReadTargetWord(at + 4);
    if ((next >> 16) != 0xAFBF)
        return ra;   // sw ra,off(sp)
    return ReadTargetWord(Unwind.sp + static_cast<int16_t>(next & 0xFFFF));
}
}  // namespace

void UnwindInit()
{
    Unwind = {RegisterCache.low[kRowPc], RegisterCache.low[kRegisterSp]};
}

uint16_t UnwindOneFrame(uint16_t mode)
{
    return 0;
}

uint16_t UnwindToCaller()
{
    UnwindInit();
    uint32_t caller = CallerPc();
    if (caller == 0)
        return 0;
    Unwind.pc = caller;
    return 1;
}

uint32_t GetUnwindPc()
{
    return Unwind.pc;
}

FrameContextState FrameContext;

uint32_t FindCallerFrame(uint32_t address)
{
    if (ToolchainKind == kAssemblerToolchain)
        return 0;
    return InnermostScopeAt(address);
}
