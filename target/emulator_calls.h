// The call layer over the emulator interface library: the only code that
// calls ZXE4W32. It holds the connection, maps library results onto the
// engine's error state and the status bar, and offers single-item and block
// memory access in the target's byte order.
#pragma once

#include <cstdint>

#include "platform/zxe4w32/zxe4w32.h"

// ---- State of the connection ----
constexpr int kEmuTextSize = 128;
constexpr int kEmuCommandBufferSize = ZXE_COMMAND_BUFFER_SIZE;

// The open connection; 0 until EmuOpen succeeds. (The library's type of the
// same name keeps this word from carrying it.)
extern EmulatorHandle EmuHandle;
extern char EmuErrorText[kEmuTextSize];                   // text of the last error or stop cause
extern uint16_t TargetUnreadable;                         // 1 after a 101/117 failure, 0 after a success
extern char EmuUnitTypeText[kEmuTextSize];                // unit type fetched at open
extern uint8_t EmuCommandBuffer[kEmuCommandBufferSize];   // byte 0: ZxeCommandCode
extern uint16_t BlockAccessWidth;                         // 1, 2, 4 or 8; 8 at start

// ---- The library's entry points ----
// One slot per function the debugger uses, holding the real library. A test
// may put a function of its own in a slot (for instance one that fails) and
// must restore it; ZxeLibraryDefaults() gives the real table.
struct ZxeLibraryTable {
    int (*SetIFNo)(uint32_t);
    EmulatorHandle (*Open)(ZxeOpenParams*);
    int (*Command)(EmulatorHandle, uint8_t*, uint32_t);
    int (*GetErrorString)(EmulatorHandle, int, char*, int);
    int (*Init)(EmulatorHandle);
    int (*Reset)(EmulatorHandle);
    int (*Close)(EmulatorHandle);
    int (*ReadMemory)(EmulatorHandle, const ZxeMemAddress*, uint32_t*, void*);
    int (*WriteMemory)(EmulatorHandle, const ZxeMemAddress*, uint32_t*, const void*);
    int (*FillMemory)(EmulatorHandle, const ZxeMemAddress*, uint32_t, uint32_t, const void*);
    int (*Run)(EmulatorHandle);
    int (*Step)(EmulatorHandle);
    int (*Break)(EmulatorHandle);
    int (*SetBreakpoint)(EmulatorHandle, const ZxeMemAddress*);
    int (*RemoveBreakPoint)(EmulatorHandle, const ZxeMemAddress*);
    int (*Info)(EmulatorHandle, ZxeStatusRecord*);
    int (*GetBreakStatus)(EmulatorHandle, uint32_t*);
    int (*Trace)(EmulatorHandle, uint32_t);
    int (*GetEnv)(EmulatorHandle, EmuInfoRecord*, EmuEnvRecord*);
    int (*SetEnv)(EmulatorHandle, const EmuEnvRecord*);
    int (*GetReg)(EmulatorHandle, uint32_t, uint32_t*);
    int (*SetReg)(EmulatorHandle, uint32_t, uint32_t);
    int (*GetReg64)(EmulatorHandle, uint32_t, uint64_t*);
    int (*SetReg64)(EmulatorHandle, uint32_t, uint32_t, uint32_t);
    int (*ReadAllReg64)(EmulatorHandle, uint32_t*);
    int (*GetData)(EmulatorHandle, ZxeTlbRecord*, uint32_t);
    int (*SetData)(EmulatorHandle, const ZxeTlbRecord*, uint32_t);
    int (*SetData2)(EmulatorHandle, const ZxeCacheRange*, uint32_t);
    int (*GetDataEx)(EmulatorHandle, uint32_t, void*, uint32_t);
    int (*SetDataEx)(EmulatorHandle, uint32_t, const void*, uint32_t);
    int (*OpenTraceEx2)(EmulatorHandle, const ZxeTraceRequest*);
    int (*ReadTraceEx2)(EmulatorHandle, ZxeTraceFrame*);
};
extern ZxeLibraryTable ZxeLibrary;
ZxeLibraryTable ZxeLibraryDefaults();

// The wrappers: each runs its library call on the interface's stack with the
// open connection's handle and returns the library's result unchanged.
namespace ZxeBinding {
int Command(uint8_t* buffer, uint32_t mode);
int GetErrorString(int code, char* buffer, int size);
int Init();
int Reset();
int Close();
int ReadMemory(const ZxeMemAddress* address, uint32_t* count, void* buffer);
int WriteMemory(const ZxeMemAddress* address, uint32_t* count, const void* buffer);
int FillMemory(const ZxeMemAddress* address, uint32_t length, uint32_t patternBytes, const void* pattern);
int Run();
int Step();
int Break();
int SetBreakpoint(const ZxeMemAddress* address);
int RemoveBreakPoint(const ZxeMemAddress* address);
int Info(ZxeStatusRecord* status);
int GetBreakStatus(uint32_t* status);
int Trace(uint32_t start);
int GetEnv(EmuInfoRecord* info, EmuEnvRecord* env);
int SetEnv(const EmuEnvRecord* env);
int GetReg(uint32_t number, uint32_t* value);
int SetReg(uint32_t number, uint32_t value);
int GetReg64(uint32_t number, uint64_t* value);
int SetReg64(uint32_t number, uint32_t low, uint32_t high);
int ReadAllReg64(uint32_t* slots);
int GetData(ZxeTlbRecord* record, uint32_t size);
int SetData(const ZxeTlbRecord* record, uint32_t size);
int SetData2(const ZxeCacheRange* range, uint32_t size);
int GetDataEx(uint32_t id, void* buffer, uint32_t size);
int SetDataEx(uint32_t id, const void* buffer, uint32_t size);
int OpenTraceEx2(const ZxeTraceRequest* request);
int ReadTraceEx2(ZxeTraceFrame* frame);
}   // namespace ZxeBinding

// ---- Result checks ----
// The text of a result code or stop cause into EmuErrorText; when the
// library gives none, a text with the code, so that no earlier text stands
// for this one.
void FetchEmuErrorText(int code);
// 0 clears TargetUnreadable. Any other code fetches its text into
// EmuErrorText and shows it in the status bar without a beep; 101 and 117 set
// TargetUnreadable; EngineErrorWord becomes the code, except for the warning
// 116, which leaves it 0. Returns the code.
int EmuCheck(int code);
// The same without touching EngineErrorWord.
void EmuCheckKeepError(int code);
// The text of the last failure on the console ("\n %s"), where a typed
// command tells what ended it.
void PrintEmuErrorText();
// Runs a typed command; when the emulator refused something meanwhile (a
// warning aside), its text follows on the console what the command printed.
void TellingEmuFailure(void (*command)());

// ---- Connection ----
// Opens the emulator on the interface of the -ZXE option (a connection
// already open is closed first) and fetches the unit type. 0 opened; 1
// failed, after a box with the library's text.
int EmuOpen();
// 1 (INIT) re-initialises the emulator; both reload the register cache.
int EmuInit(int flag);
void EmuReset();   // CPU reset; a failure sets EngineErrorWord
void EmuClose();   // disconnects; the handle becomes 0

// ---- Memory through the emulator ----
// Single items in host order; the big-endian target's bytes are swapped.
// A failed read gives 0; both report through EmuCheckKeepError, and a write
// returns the library's code so that its caller can tell a failure.
uint8_t EmuReadByte(uint32_t address);
uint16_t EmuReadHalf(uint32_t address);
uint32_t EmuReadWord(uint32_t address);
int EmuWriteByte(uint32_t address, uint8_t value);
int EmuWriteHalf(uint32_t address, uint16_t value);
int EmuWriteWord(uint32_t address, uint32_t value);
// Blocks in target address order with BlockAccessWidth; EmuCheck result.
int EmuReadBlock(void* buffer, uint32_t address, uint16_t count);
int EmuWriteBlock(const void* buffer, uint32_t address, uint16_t count);
