// What a function's prologue and epilogue say about a frame at a pc: how
// much stack the frame holds there, where it saved its registers and the
// return address. Only instructions below the pc count, so a pc inside the
// prologue or the epilogue unwinds right.
#pragma once

#include <cstdint>

struct PrologueFacts {
    int32_t adjustment;         // the prologue's stack adjustment (negative), 0 none
    uint32_t frameSize;         // bytes the frame holds at the pc (0 before or after)
    bool raSaved;               // the return address is in its slot at the pc
    int32_t raOffset;           // its slot, from the frame's sp
    uint32_t saveOffsets[32];   // offset + 1 of each register's save from the frame's sp, 0 none
    bool wideSaves[32];         // saved with sd: the 32-bit value is in the word the target's order gives
};

// The prologue of the function starting at `start`, run up to pc; a
// caller's pc lies inside its call (UnwindLookupPc).
void AnalyzePrologue(uint32_t start, uint32_t pc, PrologueFacts* facts);
// The address of the 32-bit value a save of register r left at the slot.
uint32_t SavedWordAddress(const PrologueFacts& facts, uint32_t frameSp, unsigned r);
