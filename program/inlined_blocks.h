// The blocks of code that a compiler inlined where a function is called:
// their scope records, where each block is entered, and the line of the
// call, so that a source step passes an inlined call as one step over it
// and a stop at the call shows the call's line.
#pragma once

#include <cstdint>

#include "program/modules.h"

struct InlinedBlock {
    uint32_t scope;       // index of its block scope record
    uint32_t entry;       // its lowest address, where the call is taken to stand
    uint32_t end;         // above its highest address
    uint32_t bodyEntry;   // where its body's first line starts (the entry pc), else entry
    uint32_t callLine;    // the line of the call, 0 when not given
    uint32_t outer;       // number + 1 of the block it lies in, 0 none
    uint32_t caller;      // an address of the calling code, whose line's file holds the call
};

// Records the newest scope record, over [entry, end), as an inlined block
// inside the block scope `enclosing` (the scope record of the inlined
// block or function it lies in): 0, 1 when memory is exhausted.
int AddInlinedBlock(uint32_t entry, uint32_t end, uint32_t bodyEntry, uint32_t callLine, uint32_t enclosing);
void ResetInlinedBlocks();

// The number + 1 of the innermost inlined block that holds pc, 0 none.
uint32_t InlinedBlockAt(uint32_t pc);
const InlinedBlock* GetInlinedBlock(uint32_t number);
// Whether block `number` is block `outer` or lies inside it.
bool InlinedBlockWithin(uint32_t number, uint32_t outer);
// The block (number + 1) whose call the PC stands at: the innermost block
// that pc enters, 0 none. There the code is the caller's line.
uint32_t InlinedCallAt(uint32_t pc);
// The place of the call of block `number`: the caller's module, the call's
// line, starting at the block's entry; false when the call has no line.
bool CallLinePlace(uint32_t number, LinePlace* place);
// Where the PC stands at an inlined call, the file and line of the call,
// which the code window shows there; null elsewhere.
const char* CallLineAt(uint32_t pc, uint32_t* line);
