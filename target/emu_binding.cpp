// The wrappers of the library's entry points. Each call runs on the
// interface's stack, as the library expects of its callers.
#include "engine/task.h"
#include "target/emulator_calls.h"

// Builds the entry-point table from the library's functions; the braces fill the members of
// ZxeLibraryTable by position, so each function must sit at its member's place, and an entry out
// of place binds the wrong function or fails to compile where the types differ.
ZxeLibraryTable ZxeLibraryDefaults()
{
    return {ZxeSetIFNo,      ZxeOpen,           ZxeCommand,    ZxeGetErrorString, ZxeInit,
            ZxeReset,        ZxeClose,          ZxeReadMemory, ZxeWriteMemory,    ZxeFillMemory,
            ZxeRun,          ZxeStep,           ZxeBreak,      ZxeSetBreakpoint,  ZxeRemoveBreakPoint,
            ZxeInfo,         ZxeGetBreakStatus, ZxeTrace,      ZxeGetEnv,         ZxeSetEnv,
            ZxeGetReg,       ZxeSetReg,         ZxeGetReg64,   ZxeSetReg64,       ZxeReadAllReg64,
            ZxeGetData,      ZxeSetData,        ZxeSetData2,   ZxeGetDataEx,      ZxeSetDataEx,
            ZxeOpenTraceEx2, ZxeReadTraceEx2};
}

// Each ZxeBinding wrapper calls through this table, and EmuOpen calls SetIFNo, Open and
// GetErrorString through it directly, so a changed entry changes what all of them reach.
ZxeLibraryTable ZxeLibrary = ZxeLibraryDefaults();

namespace {

// Runs call() through SwitchToGuiStack and hands back its result.
template <class Call> int OnGuiStack(Call call)
{
    // SwitchToGuiStack takes a function and a void pointer, so the captureless lambda below turns
    // into a plain function and this record carries the call there and its result back.
    struct Pending {
        Call* call;
        int result;
    } pending{&call, 0};
    // pending lives on this stack frame, so the call must have run by the time SwitchToGuiStack
    // returns; result starts at 0, which is what comes back if it never ran.
    SwitchToGuiStack(
        [](void* p) {
            auto* pending = static_cast<Pending*>(p);
            pending->result = (*pending->call)();
        },
        &pending);
    return pending.result;
}

}   // namespace

namespace ZxeBinding {

int Command(uint8_t* buffer, uint32_t mode)
{
    // The lambdas capture by reference and read EmuHandle when they run, so a handle changed
    // before the call is the one used.
    return OnGuiStack([&] { return ZxeLibrary.Command(EmuHandle, buffer, mode); });
}

int GetErrorString(int code, char* buffer, int size)
{
    return OnGuiStack([&] { return ZxeLibrary.GetErrorString(EmuHandle, code, buffer, size); });
}

int Init()
{
    return OnGuiStack([&] { return ZxeLibrary.Init(EmuHandle); });
}

int Reset()
{
    return OnGuiStack([&] { return ZxeLibrary.Reset(EmuHandle); });
}

int Close()
{
    return OnGuiStack([&] { return ZxeLibrary.Close(EmuHandle); });
}

int ReadMemory(const ZxeMemAddress* address, uint32_t* count, void* buffer)
{
    // count is in and out: it carries the bytes asked for and may come back changed.
    return OnGuiStack([&] { return ZxeLibrary.ReadMemory(EmuHandle, address, count, buffer); });
}

int WriteMemory(const ZxeMemAddress* address, uint32_t* count, const void* buffer)
{
    return OnGuiStack([&] { return ZxeLibrary.WriteMemory(EmuHandle, address, count, buffer); });
}

int FillMemory(const ZxeMemAddress* address, uint32_t length, uint32_t patternBytes, const void* pattern)
{
    return OnGuiStack([&] { return ZxeLibrary.FillMemory(EmuHandle, address, length, patternBytes, pattern); });
}

int Run()
{
    return OnGuiStack([&] { return ZxeLibrary.Run(EmuHandle); });
}

int Step()
{
    return OnGuiStack([&] { return ZxeLibrary.Step(EmuHandle); });
}

int Break()
{
    return OnGuiStack([&] { return ZxeLibrary.Break(EmuHandle); });
}

int SetBreakpoint(const ZxeMemAddress* address)
{
    return OnGuiStack([&] { return ZxeLibrary.SetBreakpoint(EmuHandle, address); });
}

int RemoveBreakPoint(const ZxeMemAddress* address)
{
    return OnGuiStack([&] { return ZxeLibrary.RemoveBreakPoint(EmuHandle, address); });
}

int Info(ZxeStatusRecord* status)
{
    return OnGuiStack([&] { return ZxeLibrary.Info(EmuHandle, status); });
}

int GetBreakStatus(uint32_t* status)
{
    return OnGuiStack([&] { return ZxeLibrary.GetBreakStatus(EmuHandle, status); });
}

int Trace(uint32_t start)
{
    return OnGuiStack([&] { return ZxeLibrary.Trace(EmuHandle, start); });
}

int GetEnv(EmuInfoRecord* info, EmuEnvRecord* env)
{
    return OnGuiStack([&] { return ZxeLibrary.GetEnv(EmuHandle, info, env); });
}

int SetEnv(const EmuEnvRecord* env)
{
    return OnGuiStack([&] { return ZxeLibrary.SetEnv(EmuHandle, env); });
}

int GetReg(uint32_t number, uint32_t* value)
{
    return OnGuiStack([&] { return ZxeLibrary.GetReg(EmuHandle, number, value); });
}

int SetReg(uint32_t number, uint32_t value)
{
    return OnGuiStack([&] { return ZxeLibrary.SetReg(EmuHandle, number, value); });
}

int GetReg64(uint32_t number, uint64_t* value)
{
    return OnGuiStack([&] { return ZxeLibrary.GetReg64(EmuHandle, number, value); });
}

// The 64-bit value goes in as two 32-bit halves, while GetReg64 hands back one uint64_t.
int SetReg64(uint32_t number, uint32_t low, uint32_t high)
{
    return OnGuiStack([&] { return ZxeLibrary.SetReg64(EmuHandle, number, low, high); });
}

int ReadAllReg64(uint32_t* slots)
{
    return OnGuiStack([&] { return ZxeLibrary.ReadAllReg64(EmuHandle, slots); });
}

// size is passed through so that the library knows how large the caller's record is.
int GetData(ZxeTlbRecord* record, uint32_t size)
{
    return OnGuiStack([&] { return ZxeLibrary.GetData(EmuHandle, record, size); });
}

int SetData(const ZxeTlbRecord* record, uint32_t size)
{
    return OnGuiStack([&] { return ZxeLibrary.SetData(EmuHandle, record, size); });
}

int SetData2(const ZxeCacheRange* range, uint32_t size)
{
    return OnGuiStack([&] { return ZxeLibrary.SetData2(EmuHandle, range, size); });
}

int GetDataEx(uint32_t id, void* buffer, uint32_t size)
{
    return OnGuiStack([&] { return ZxeLibrary.GetDataEx(EmuHandle, id, buffer, size); });
}

int SetDataEx(uint32_t id, const void* buffer, uint32_t size)
{
    return OnGuiStack([&] { return ZxeLibrary.SetDataEx(EmuHandle, id, buffer, size); });
}

int OpenTraceEx2(const ZxeTraceRequest* request)
{
    return OnGuiStack([&] { return ZxeLibrary.OpenTraceEx2(EmuHandle, request); });
}

int ReadTraceEx2(ZxeTraceFrame* frame)
{
    return OnGuiStack([&] { return ZxeLibrary.ReadTraceEx2(EmuHandle, frame); });
}

}   // namespace ZxeBinding
