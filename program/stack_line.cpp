// Lines of the stack window: the words from the target's stack pointer on,
// with their stack address and the symbol each word points at.
#include "engine/console.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "program/backtrace.h"
#include "program/symbols.h"
#include "target/memory_layer.h"
#include "target/registers.h"
#include "target/run_control.h"

// Bit kStackSymbol appends the symbol each word points at; bit kStackAddress adds the bracketed
// stack address.
uint16_t StackWindowFlags;

namespace {
constexpr uint16_t kStackSymbol = 1, kStackAddress = 2;
}

// Line n shows the word 4*n bytes above SP, captured into out. For n = 3, the offset 0xC prints as
// "+  c". While the target runs, memory is not read: the word shows as FFFFFFFF and no symbol is
// printed.
void FormatStackLine(char out[], int16_t n)
{
    BeginConsoleCapture(out);
    GuardedRegion([n] {
        const uint32_t offset = 4 * static_cast<uint32_t>(n);
        const uint32_t address = RegisterCache.low[kSp] + offset;
        const bool running = (RunState & kRunRunning) != 0;
        ConPuts(" SP");
        if (n == 0)
            ConPuts("    ");
        else
            ConsolePrintf("+%3x", offset);
        if (StackWindowFlags & kStackAddress)
            ConsolePrintf("[%08lX]", address);
        ConPuts(" : ");
        const uint32_t word = running ? 0xFFFFFFFF : ReadTargetWord(address);
        ConsolePrintf("%08lX", word);
        if ((StackWindowFlags & kStackSymbol) && !running) {
            if (const char* name = SymbolNameAt(word, 1)) {
                ConPutChar(' ');
                ConPuts(name);
            }
        }
    });
    EndConsoleCapture();
}
