// The register cache: the descriptor table of the VR4120's registers, the
// working copy every reader uses, the copy of what the emulator holds, and
// the CPU command handlers that reach it (R, CP0, TLB, FPU, CACHE, ACCS and
// the _NAME=value assignment).
#pragma once

#include <cstdint>

// One entry of a bit-field table; a table ends with a null label.
// kind 0: bits of the low word one by one; 2: a field shown as value and name.
struct RegisterBitField {
    const char* label;
    int16_t kind;
    uint32_t mask;
};

constexpr uint16_t kRegisterOrdinary = 0, kRegisterReadOnly = 1, kRegisterBitFields = 3;

struct RegisterDescriptor {
    const char* name;
    const char* alias;        // empty when none
    uint16_t flags;           // kRegister...
    uint32_t* low;            // working low word
    uint32_t* high;           // working upper word; null for a 32-bit register
    int16_t emulatorNumber;   // ZxeSetReg64 / ZxeGetReg64 number
    uint32_t* copyLow;        // the register's slot in the target copy
    uint32_t* copyHigh;
    const RegisterBitField* fields;   // null when none
};

// General registers the stack walkers read: the stack pointer and the
// return address.
constexpr unsigned kSp = 29, kRa = 31;

constexpr int kRegisterRows = 61;
constexpr int kRowPc = 32, kRowHi = 33, kRowLo = 34, kFirstCp0Row = 35;
constexpr int kRowStatus = 46, kRowStatusFields = 47, kRowCause = 48;
extern const RegisterDescriptor RegisterTable[kRegisterRows];

constexpr int kTargetCopySlots = 66;
struct RegisterCacheRecord {
    uint32_t low[35];                           // R0..R31, PC, HI, LO
    uint32_t cp0[32];                           // by CP0 number
    uint32_t upper[35];                         // R0..R31, (PC unused), HI, LO
    uint32_t cp0Upper[32];                      // the 64-bit CP0 registers, by CP0 number
    uint32_t targetCopy[kTargetCopySlots][2];   // {low, high} per emulator number / 2
    uint32_t fgr[32][2];                        // FGR0..FGR31 {low, high}
    uint32_t fcr31;
};
extern RegisterCacheRecord RegisterCache;

// Register window options: bit 12 64-bit display, bit 11 double precision
// FPU view, bit 9 FPU command enabled.
extern uint16_t RegisterWindowFlags;
constexpr uint16_t kRegisterFlag64Bit = 0x1000, kRegisterFlagDouble = 0x800, kRegisterFlagFpu = 0x200;

// Handler modes shared by the CPU command handlers.
constexpr int kModeFillField = 0, kModeReadField = 2, kModeCommand = 3, kModeDialog = 4, kModePrint = 5,
              kModeChange = 6, kModeCache = 7;
// Mode 7 sub-operations of CmdRegister.
constexpr int kCacheLineCount = 0, kCacheWriteBack = 1, kCacheReload = 2, kCacheClear = 3, kCacheIncrement = 4,
              kCacheDecrement = 5;
constexpr int kAllRows = -1;
constexpr int kRegisterSetGeneral = 0, kRegisterSetCp0 = 0x100;

int CmdRegister(void* context, int id, int mode, intptr_t argument);
int CmdTlb(void* context, int id, int mode, intptr_t argument);
int CmdFpu(void* context, int id, int mode, intptr_t argument);
int CmdCacheFlush(void* context, int id, int mode, intptr_t argument);
int CmdAccessSize(void* context, int id, int mode, intptr_t argument);

// The exchange of the FPU registers with the target: load before use,
// store after a change. Neither has anything to do on this target.
void LoadFpuRegistersStub();
void StoreFpuRegistersStub();

// Reloads the cache from the emulator: everything, or only the PC.
void ReloadRegisterCache(int pcOnly);
// Writes every changed register back; 1 on the first failure.
int WriteBackRegisters();
// Writes back the rows the system-call service changes (PC, R1, R2).
int WriteBackSystemCallRegisters();
// The PC as the cache holds it.
uint32_t GetTargetPc();

// A command line _NAME=value: 1 when NAME is a register (the line is then
// done, its error in EngineErrorWord), 0 when it is no register.
int RegisterAssignment(const char* text);

// Command handlers: R, CP0, TLB, FPU, CACHE, ACCS at the parse cursor.
void CmdR();
void CmdCp0();
void CmdTlbCommand();
void CmdFpuCommand();
void CmdCacheCommand();
void CmdAccsCommand();
