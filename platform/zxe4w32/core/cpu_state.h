// Architectural state of the VR4120 core.
#pragma once

#include <cstdint>

#include "platform/zxe4w32/core/tlb.h"

namespace vr4120 {

struct CpuState {
    uint64_t gpr[32] = {};
    uint64_t hi = 0;
    uint64_t lo = 0;
    uint64_t pc = 0;       // the next instruction to execute
    uint64_t nextPc = 0;   // the one after it (a branch target after a branch)
    // CP0 registers by number. Count and Random are derived from the cycle
    // counter (read them through Machine::ReadCp0).
    uint64_t cp0[32] = {};
    TlbEntry tlb[kTlbEntries];
    bool llBit = false;
    uint64_t fpr[32] = {};
    uint32_t fcr31 = 0;
    uint64_t cycles = 0;   // one per executed instruction
    // Count = countBase + (cycles - countCycle) / 2; Random counts down from
    // 31 to Wired once per instruction from randomCycle.
    uint32_t countBase = 0;
    uint64_t countCycle = 0;
    uint64_t randomCycle = 0;
};

}   // namespace vr4120
