// VR4120 system control coprocessor (CP0): register numbers, bit fields,
// exception codes and vector addresses.
#pragma once

#include <cstdint>

namespace vr4120 {

// CP0 register numbers (the numbers MFC0/MTC0 and the register table use).
enum Cp0Reg : unsigned {
    kCp0Index = 0,
    kCp0Random = 1,
    kCp0EntryLo0 = 2,
    kCp0EntryLo1 = 3,
    kCp0Context = 4,
    kCp0PageMask = 5,
    kCp0Wired = 6,
    kCp0BadVAddr = 8,
    kCp0Count = 9,
    kCp0EntryHi = 10,
    kCp0Compare = 11,
    kCp0Status = 12,
    kCp0Cause = 13,
    kCp0Epc = 14,
    kCp0PrId = 15,
    kCp0Config = 16,
    kCp0LLAddr = 17,
    kCp0WatchLo = 18,
    kCp0WatchHi = 19,
    kCp0XContext = 20,
    kCp0Perr = 26,
    kCp0CacheErr = 27,
    kCp0TagLo = 28,
    kCp0TagHi = 29,
    kCp0ErrorEpc = 30,
};

// Status bits.
constexpr uint32_t kStatusIE = 0x00000001;
constexpr uint32_t kStatusEXL = 0x00000002;
constexpr uint32_t kStatusERL = 0x00000004;
constexpr uint32_t kStatusKSU = 0x00000018;   // 0 kernel, 1 supervisor, 2 user
constexpr uint32_t kStatusUX = 0x00000020;
constexpr uint32_t kStatusSX = 0x00000040;
constexpr uint32_t kStatusKX = 0x00000080;
constexpr uint32_t kStatusIM = 0x0000FF00;
constexpr uint32_t kStatusBEV = 0x00400000;
constexpr uint32_t kStatusCU0 = 0x10000000;
// Bits a program may change with MTC0 (TS is set by the hardware only).
constexpr uint32_t kStatusWritable = 0xF657FFFF;

// Cause bits.
constexpr uint32_t kCauseExcCode = 0x0000007C;
constexpr uint32_t kCauseSoftIP = 0x00000300;    // IP1..IP0, the only writable bits
constexpr uint32_t kCauseTimerIP = 0x00008000;   // IP7: Count reached Compare
constexpr uint32_t kCauseCE = 0x30000000;
constexpr uint32_t kCauseBD = 0x80000000;

// Config bits.
constexpr uint32_t kConfigK0 = 0x00000007;
constexpr uint32_t kConfigBE = 0x00008000;

// Exception codes (Cause.ExcCode).
enum ExcCode : int {
    kExcInt = 0,
    kExcMod = 1,
    kExcTlbL = 2,
    kExcTlbS = 3,
    kExcAdEL = 4,
    kExcAdES = 5,
    kExcIbe = 6,
    kExcDbe = 7,
    kExcSys = 8,
    kExcBp = 9,
    kExcRI = 10,
    kExcCpU = 11,
    kExcOv = 12,
    kExcTr = 13,
    kExcWatch = 23,
};

// Reset values.
constexpr uint64_t kResetVector = 0xFFFFFFFFBFC00000ull;
constexpr uint32_t kResetStatus = kStatusBEV | kStatusERL;
constexpr uint32_t kResetPrId = 0x00000C70;   // Imp 0x0C (VR4120 core), Rev 0x70
// Config at reset: big-endian, 16 KB instruction and 8 KB data cache, kseg0 uncached.
constexpr uint32_t kResetConfig = kConfigBE | (2u << 9) | (1u << 6) | 2u;

// Exception vector bases (BEV clear / set) and offsets.
constexpr uint64_t kVectorBase = 0xFFFFFFFF80000000ull;
constexpr uint64_t kVectorBaseBev = 0xFFFFFFFFBFC00200ull;
constexpr uint64_t kVectorTlbRefill = 0x000;
constexpr uint64_t kVectorXTlbRefill = 0x080;
constexpr uint64_t kVectorGeneral = 0x180;

}   // namespace vr4120
