// ZXE4W32: the in-circuit emulator interface library, here over the VR4120
// simulator of this folder. Every function takes the EmulatorHandle first
// (ZxeSetIFNo and ZxeOpen excepted) and returns 0 or a result code below.
//
// Records are byte-exact and packed; multi-byte fields are in host order,
// except where a field says "target order" (memory contents, trace data).
// Every entry point may be called while the target runs on the library's
// own run thread; calls from several threads are serialised.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t EmulatorHandle;

// Result codes. Texts for each (and for the stop causes) come from
// ZxeGetErrorString.
enum {
    ZXE_OK = 0,
    ZXE_ERR_HANDLE = 1,           // no open emulator behind the handle
    ZXE_ERR_PARAM = 2,            // a record, size, width or count is invalid
    ZXE_ERR_IFNO = 3,             // interface number outside 0..3
    ZXE_ERR_OPEN_RECORD = 4,      // ZxeOpenParams does not start with 1
    ZXE_ERR_RUNNING = 10,         // the target runs; the call needs it stopped
    ZXE_ERR_REGISTER = 12,        // unknown register number
    ZXE_ERR_DATA_ID = 13,         // unknown ZxeDataId
    ZXE_ERR_BREAK_FULL = 14,      // emulator breakpoint table full
    ZXE_ERR_FLASH_AREA = 15,      // flash area table or flash record invalid
    ZXE_ERR_ROM_ENTRY = 16,       // emulation ROM entry invalid
    ZXE_ERR_COMMAND = 17,         // unknown ZxeCommand code
    ZXE_STEP_DELAY_SLOT = 22,     // step done: a branch and its delay slot ran together (no failure)
    ZXE_NO_TRACE_DATA = 95,       // trace memory holds no frame (no failure)
    ZXE_ERR_BUS = 101,            // memory unreadable: no device answers at the address
    ZXE_WARN_FLASH_WRITE = 116,   // warning: flash is written only through the flash records
    ZXE_ERR_UNMAPPED = 117,       // memory unreadable: the address does not translate
    ZXE_TRACE_END = 229,          // no further trace frame (no failure)
};

// Stop causes: bit n (10..23) of ZxeGetBreakStatus is cause 160 + n.
enum {
    ZXE_BREAK_TRACE_FULL = 1u << 3,        // trace memory full (status, not a cause)
    ZXE_BREAK_DELAY_SLOT = 1u << 4,        // the stop was at the delay slot of the branch
                                           // at PC (status, not a cause)
    ZXE_BREAK_FORCED = 1u << 10,           // 170 ZxeBreak
    ZXE_BREAK_HW_INSTRUCTION = 1u << 11,   // 171 instruction channel IBP1/IBP2
    ZXE_BREAK_SDBBP = 1u << 12,            // 172 SDBBP instruction
    ZXE_BREAK_HW_DATA = 1u << 13,          // 173 data channel ABP1/ABP2
    ZXE_BREAK_EMULATOR = 1u << 14,         // 174 emulator breakpoint (ZxeSetBreakpoint)
    ZXE_BREAK_STEP = 1u << 15,             // 175 single step ended
    ZXE_BREAK_BREAK_INSN = 1u << 16,       // 176 BREAK instruction
    ZXE_BREAK_TRACE_STOP = 1u << 17,       // 177 trace memory full, stop mode on
    ZXE_BREAK_CPU_FAULT = 1u << 18,        // 178 the CPU cannot go on (an exception repeating at its vector)
    ZXE_BREAK_CAUSE_MASK = 0xFFFC00u,
};

enum {
    ZXE_COMMAND_UNIT_TYPE = 0x0D,      // unit-type text written from byte 0
    ZXE_COMMAND_PASS_THROUGH = 0xFC,   // command text from byte 1, reply from byte 1
    ZXE_COMMAND_BUFFER_SIZE = 4096,
};

enum {
    ZXE_DATA_HW_BREAK = 16,
    ZXE_DATA_FLASH_AREAS = 22,
    ZXE_DATA_FLASH_WRITE = 23,
    ZXE_DATA_FLASH_ERASE = 24,
    ZXE_DATA_FLASH_STATUS = 25,
    ZXE_DATA_FLASH_END = 26,
    ZXE_DATA_ROM_PROBE = 54,
    ZXE_DATA_ROM_ENTRY = 55,
};

// Register numbers: GPR n = 2n, PC 64, HI 66, LO 68, CP0 register n = 70 + 2n.
// ZxeReadAllReg64 fills ZXE_REGISTER_SLOTS slots of {u32 low, u32 high},
// slot = register number / 2.
enum {
    ZXE_REG_PC = 64,
    ZXE_REG_HI = 66,
    ZXE_REG_LO = 68,
    ZXE_REG_CP0 = 70,
    ZXE_REGISTER_SLOTS = 66,
};

#pragma pack(push, 1)

typedef struct ZxeOpenParams {   // 44 bytes
    uint32_t version;            // 1
    uint8_t reserved4[6];
    uint16_t errorCode;   // byte 10: the result code when ZxeOpen gives 0
    uint8_t reserved12[32];
} ZxeOpenParams;

typedef struct ZxeMemAddress {   // 8 bytes
    uint16_t width;              // 1, 2, 4 or 8; 0 for breakpoints
    uint16_t reserved;
    uint32_t address;   // 32-bit virtual address, sign-extended by the CPU
} ZxeMemAddress;

// ZxeInfo status record. Its size is ours to fix: 8 bytes.
typedef struct ZxeStatusRecord {
    uint8_t flags;   // bit 3 running, bit 5 emulator fault (never set by
                     // this simulator: a CPU that cannot go on is cause 178)
    uint8_t reserved[7];
} ZxeStatusRecord;
enum { ZXE_STATUS_RUNNING = 0x08, ZXE_STATUS_FAULT = 0x20 };

// ZxeGetEnv information record. Its size is ours to fix: 16 bytes.
typedef struct EmuInfoRecord {
    uint8_t reserved0[4];
    uint16_t hardwareId;   // byte 4: target CPU code (54 by default)
    uint8_t reserved6[10];
} EmuInfoRecord;

typedef struct EmuEnvRecord {   // 56 bytes
    uint16_t autoRun;           // 0
    uint16_t jtagClock;         // 2: index 0..7
    uint16_t signalMask;        // 4: INT0 1 ... INTT 0x20
    uint16_t nmiMask;           // 6
    uint16_t coldResetMask;     // 8
    uint16_t resetMask;         // 10
    uint8_t reserved12[7];
    uint8_t probeType;   // 19: bit 7 newer probe, bit 4 "ZXE-2000-TK" (read only)
    uint8_t reserved20[8];
    uint16_t bktgioMode;   // 28: 0..4
    uint16_t reserved30;
    uint16_t verify;   // 32
    uint8_t reserved34[22];
} EmuEnvRecord;

typedef struct ZxeHwBreakChannel {   // 32 bytes
    uint16_t kind;                   // IBP: 0 off, 1 on; ABP: 0 off, 2 read, 3 write, 4 access
    uint16_t asid;                   // 0xFFFF any
    uint32_t address;
    uint32_t addressMask;   // 1 bits are not compared
    uint16_t size;          // 1, 2, 4, 8 or 0xFFFF any (data channels)
    uint64_t data;
    uint64_t dataMask;   // 1 bits are not compared
    uint16_t invert;     // 0 none, 1 address, 2 data, 3 both
} ZxeHwBreakChannel;

typedef struct HwBreakRecord {      // 134 bytes, ZxeDataId 16
    uint16_t seq;                   // channels fire in order IBP1, IBP2, ABP1, ABP2
    uint16_t iand;                  // both instruction channels must match
    uint16_t aand;                  // both data channels must match
    ZxeHwBreakChannel channel[4];   // IBP1, IBP2, ABP1, ABP2
} HwBreakRecord;
enum { ZXE_IBP_ON = 1, ZXE_ABP_READ = 2, ZXE_ABP_WRITE = 3, ZXE_ABP_ACCESS = 4 };

typedef struct ZxeTlbRecord {   // 38 bytes; a read passes 8, a write 38
    uint16_t index;
    uint16_t count;       // 1
    uint16_t direction;   // 1 read, 0 write
    uint16_t unused;
    uint16_t entryIndex;
    uint32_t pageMask;
    uint32_t entryHi;
    uint32_t entryHiUpper;
    uint32_t entryLo0;
    uint32_t entryLo0Upper;
    uint32_t entryLo1;
    uint32_t entryLo1Upper;
} ZxeTlbRecord;

typedef struct ZxeCacheRange {   // 8 bytes, ZxeSetData2
    uint32_t start;
    uint32_t length;
} ZxeCacheRange;

typedef struct ZxeFlashArea {   // 64 bytes
    uint32_t atype;
    uint32_t start;
    uint32_t size;
    uint32_t zero;
    uint32_t deviceWidth;   // bytes: 1, 2
    uint32_t busWidth;      // bytes: 1, 2, 4
    uint8_t reserved[40];
} ZxeFlashArea;

typedef struct FlashAreaTable {   // 1028 bytes, ZxeDataId 22
    uint32_t count;               // at most 8
    ZxeFlashArea area[16];
} FlashAreaTable;

enum { ZXE_FLASH_MAX_AREAS = 8, ZXE_FLASH_WRITE_MAX = 1024 };

typedef struct ZxeFlashWrite {   // ZxeDataId 23, sent with count + 12 bytes
    uint32_t count;              // at most 1024
    uint32_t zero;
    uint32_t address;
    uint8_t data[ZXE_FLASH_WRITE_MAX];   // in target address order
} ZxeFlashWrite;

typedef struct ZxeFlashErase {   // ZxeDataId 24, 12 bytes
    uint32_t mode;               // 1 sector erase, 0 chip erase
    uint32_t zero;
    uint32_t address;
} ZxeFlashErase;

enum { ZXE_FLASH_BUSY = 0, ZXE_FLASH_DONE = 1, ZXE_FLASH_FAILED = 2 };   // ZxeDataId 25, u32

typedef struct ZxeFlashEnd {   // ZxeDataId 26, 8 bytes
    uint32_t zero;
    uint32_t address;
} ZxeFlashEnd;

typedef struct ZxeRomUnit {
    uint16_t sizeIndex;   // 0..5: 0, 4, 8, 16, 24, 32 Mbytes
    uint16_t flags;       // bit 7 extended, bit 6 "2K" extended
} ZxeRomUnit;

typedef struct ZxeRomProbeInfo {   // ZxeDataId 54, 34 bytes
    uint16_t count;                // EMEM units, 0 = no ROM probe
    ZxeRomUnit unit[8];
} ZxeRomProbeInfo;

typedef struct ZxeRomEntry {   // ZxeDataId 55, 52 bytes; byte 0 names the entry
    uint16_t romNumber;        // 1-based
    uint8_t reserved2[10];
    uint8_t byte12;
    uint8_t reserved13[3];
    uint32_t start;
    uint32_t reserved20;
    uint32_t length;      // 0 = not used
    uint16_t sizeIndex;   // 0..9: 512K .. 256M bits
    uint16_t type;        // bits 0..5 ROM width index, bit 6 write enable, bit 7 little-endian
    uint16_t busWidth;    // 0..3: 8, 16, 32, 64 bits
    uint8_t reserved34[18];
} ZxeRomEntry;

// ZxeOpenTraceEx2 request. Its size is ours to fix: 20 bytes.
typedef struct ZxeTraceRequest {
    int32_t startFrame;   // clamped to the frames held
    uint32_t zero;
    uint8_t reserved8[8];
    uint16_t mode;    // 0 raw data, 1 bus cycles, 3 bus cycles (second kind)
    uint16_t count;   // 128
} ZxeTraceRequest;

// One trace frame, 80 bytes. The newest frame is number 0, older ones count
// down to -0x3FFFF. Fields at 12 and 22 carry the data access of the
// instruction (address; bit 0..3 size in bytes, bit 8 store), not shown by
// the viewer.
typedef struct ZxeTraceFrame {
    int32_t frame;   // 0x10000000 = no frame
    uint32_t address;
    uint32_t addressHigh;
    uint32_t dataAddress;
    uint16_t status;        // 4 TPC, 6 EXP, 7 LSEQ, 8 NSEQ
    uint16_t addressSize;   // 6: address and instruction
    uint16_t count;         // EXP kind; LSEQ/NSEQ count; raw: data nibbles
    uint16_t access;
    uint16_t flags;   // bit 2: the instruction accessed data
    uint16_t external;
    int16_t repeat;
    uint16_t reserved30;
    uint8_t data[16];   // instruction word, then the data value (target order)
    uint32_t timeLow;   // time stamp in 100 ns units, 40 bits
    uint32_t timeHigh;
    uint8_t reserved56[24];
} ZxeTraceFrame;

enum {
    ZXE_TRACE_TPC = 4,
    ZXE_TRACE_EXP = 6,
    ZXE_TRACE_LSEQ = 7,
    ZXE_TRACE_NSEQ = 8,
    ZXE_TRACE_NO_FRAME = 0x10000000,
    ZXE_TRACE_FRAMES = 0x40000,   // trace memory depth
};

#pragma pack(pop)

int ZxeSetIFNo(uint32_t interfaceNumber);
EmulatorHandle ZxeOpen(ZxeOpenParams* params);
int ZxeCommand(EmulatorHandle handle, uint8_t* buffer, uint32_t mode);
int ZxeGetErrorString(EmulatorHandle handle, int code, char* buffer, int size);
int ZxeInit(EmulatorHandle handle);
int ZxeReset(EmulatorHandle handle);
int ZxeClose(EmulatorHandle handle);

int ZxeReadMemory(EmulatorHandle handle, const ZxeMemAddress* address, uint32_t* count, void* buffer);
int ZxeWriteMemory(EmulatorHandle handle, const ZxeMemAddress* address, uint32_t* count, const void* buffer);
int ZxeFillMemory(EmulatorHandle handle, const ZxeMemAddress* address, uint32_t length, uint32_t patternBytes,
                  const void* pattern);

int ZxeRun(EmulatorHandle handle);
int ZxeStep(EmulatorHandle handle);
int ZxeBreak(EmulatorHandle handle);
int ZxeSetBreakpoint(EmulatorHandle handle, const ZxeMemAddress* address);
int ZxeRemoveBreakPoint(EmulatorHandle handle, const ZxeMemAddress* address);
int ZxeInfo(EmulatorHandle handle, ZxeStatusRecord* status);
int ZxeGetBreakStatus(EmulatorHandle handle, uint32_t* status);
int ZxeTrace(EmulatorHandle handle, uint32_t start);

int ZxeGetEnv(EmulatorHandle handle, EmuInfoRecord* info, EmuEnvRecord* env);
int ZxeSetEnv(EmulatorHandle handle, const EmuEnvRecord* env);

int ZxeGetReg(EmulatorHandle handle, uint32_t number, uint32_t* value);
int ZxeSetReg(EmulatorHandle handle, uint32_t number, uint32_t value);
int ZxeGetReg64(EmulatorHandle handle, uint32_t number, uint64_t* value);
int ZxeSetReg64(EmulatorHandle handle, uint32_t number, uint32_t low, uint32_t high);
int ZxeReadAllReg64(EmulatorHandle handle, uint32_t* slots);
int ZxeGetData(EmulatorHandle handle, ZxeTlbRecord* record, uint32_t size);
int ZxeSetData(EmulatorHandle handle, const ZxeTlbRecord* record, uint32_t size);
int ZxeSetData2(EmulatorHandle handle, const ZxeCacheRange* range, uint32_t size);
int ZxeGetDataEx(EmulatorHandle handle, uint32_t id, void* buffer, uint32_t size);
int ZxeSetDataEx(EmulatorHandle handle, uint32_t id, const void* buffer, uint32_t size);

int ZxeOpenTraceEx2(EmulatorHandle handle, const ZxeTraceRequest* request);
int ZxeReadTraceEx2(EmulatorHandle handle, ZxeTraceFrame* frame);

#ifdef __cplusplus
}   // extern "C"

#include <cstddef>
static_assert(sizeof(ZxeOpenParams) == 44 && offsetof(ZxeOpenParams, errorCode) == 10);
static_assert(sizeof(ZxeMemAddress) == 8);
static_assert(sizeof(EmuInfoRecord) == 16 && offsetof(EmuInfoRecord, hardwareId) == 4);
static_assert(sizeof(EmuEnvRecord) == 56 && offsetof(EmuEnvRecord, probeType) == 19 &&
              offsetof(EmuEnvRecord, bktgioMode) == 28 && offsetof(EmuEnvRecord, verify) == 32);
static_assert(sizeof(ZxeHwBreakChannel) == 32 && offsetof(ZxeHwBreakChannel, data) == 14 &&
              offsetof(ZxeHwBreakChannel, dataMask) == 22 && offsetof(ZxeHwBreakChannel, invert) == 30);
static_assert(sizeof(HwBreakRecord) == 134 && offsetof(HwBreakRecord, channel) == 6);
static_assert(sizeof(ZxeTlbRecord) == 38 && offsetof(ZxeTlbRecord, pageMask) == 10 &&
              offsetof(ZxeTlbRecord, entryLo1) == 30);
static_assert(sizeof(ZxeCacheRange) == 8);
static_assert(sizeof(FlashAreaTable) == 1028 && sizeof(ZxeFlashArea) == 64 && offsetof(ZxeFlashArea, busWidth) == 20);
static_assert(offsetof(ZxeFlashWrite, data) == 12 && sizeof(ZxeFlashErase) == 12 && sizeof(ZxeFlashEnd) == 8);
static_assert(sizeof(ZxeRomProbeInfo) == 34);
static_assert(sizeof(ZxeRomEntry) == 52 && offsetof(ZxeRomEntry, start) == 16 && offsetof(ZxeRomEntry, length) == 24 &&
              offsetof(ZxeRomEntry, sizeIndex) == 28 && offsetof(ZxeRomEntry, type) == 30 &&
              offsetof(ZxeRomEntry, busWidth) == 32);
static_assert(sizeof(ZxeTraceRequest) == 20 && offsetof(ZxeTraceRequest, mode) == 16 &&
              offsetof(ZxeTraceRequest, count) == 18);
static_assert(sizeof(ZxeTraceFrame) == 80 && offsetof(ZxeTraceFrame, status) == 16 &&
              offsetof(ZxeTraceFrame, repeat) == 28 && offsetof(ZxeTraceFrame, data) == 32 &&
              offsetof(ZxeTraceFrame, timeLow) == 48 && offsetof(ZxeTraceFrame, timeHigh) == 52);
#endif
