// Run control, emulator breakpoints, status and trace calls.
#include "platform/zxe4w32/api_common.h"

using namespace zxe4w32;

extern "C" int ZxeRun(EmulatorHandle handle)
{
    return WithEmulator(handle, [](Emulator& e, Emulator::Lock&) { return e.Run(); });
}

extern "C" int ZxeStep(EmulatorHandle handle)
{
    return WithEmulator(handle, [](Emulator& e, Emulator::Lock&) { return e.Step(); });
}

extern "C" int ZxeBreak(EmulatorHandle handle)
{
    return WithEmulator(handle, [](Emulator& e, Emulator::Lock& lock) {
        e.Break(lock);
        return ZXE_OK;
    });
}

extern "C" int ZxeSetBreakpoint(EmulatorHandle handle, const ZxeMemAddress* address)
{
    if (!address)
        return ZXE_ERR_PARAM;
    return WithEmulator(handle, [address](Emulator& e, Emulator::Lock&) {
        uint64_t vaddr = vr4120::SignExtend32(address->address);
        if (e.machine.HasBreakpoint(vaddr))
            return ZXE_OK;
        if (e.breakpointCount >= kMaxEmulatorBreakpoints)
            return ZXE_ERR_BREAK_FULL;
        e.machine.AddBreakpoint(vaddr);
        ++e.breakpointCount;
        return ZXE_OK;
    });
}

// Removing an address that holds no breakpoint is no error: the debugger
// removes its whole list after each stop.
extern "C" int ZxeRemoveBreakPoint(EmulatorHandle handle, const ZxeMemAddress* address)
{
    if (!address)
        return ZXE_ERR_PARAM;
    return WithEmulator(handle, [address](Emulator& e, Emulator::Lock&) {
        uint64_t vaddr = vr4120::SignExtend32(address->address);
        if (!e.machine.HasBreakpoint(vaddr))
            return ZXE_OK;
        e.machine.RemoveBreakpoint(vaddr);
        --e.breakpointCount;
        return ZXE_OK;
    });
}

extern "C" int ZxeInfo(EmulatorHandle handle, ZxeStatusRecord* status)
{
    if (!status)
        return ZXE_ERR_PARAM;
    // Without the lock: the engine polls this in a loop while the target
    // runs, and each locked call would stop the run thread after its batch.
    std::shared_ptr<Emulator> e = FindEmulator(handle);
    if (!e)
        return ZXE_ERR_HANDLE;
    *status = {};
    if (e->Running())
        status->flags |= ZXE_STATUS_RUNNING;
    return ZXE_OK;
}

extern "C" int ZxeGetBreakStatus(EmulatorHandle handle, uint32_t* status)
{
    if (!status)
        return ZXE_ERR_PARAM;
    return WithEmulator(handle, [status](Emulator& e, Emulator::Lock&) {
        *status = e.BreakStatus();
        return ZXE_OK;
    });
}

extern "C" int ZxeTrace(EmulatorHandle handle, uint32_t start)
{
    return WithEmulator(handle, [start](Emulator& e, Emulator::Lock&) {
        if (start)
            e.trace.Start();
        else
            e.trace.Stop();
        e.UpdateHooks();
        return ZXE_OK;
    });
}

extern "C" int ZxeOpenTraceEx2(EmulatorHandle handle, const ZxeTraceRequest* request)
{
    if (!request)
        return ZXE_ERR_PARAM;
    return WithEmulator(handle, [request](Emulator& e, Emulator::Lock&) { return e.trace.Open(*request); });
}

extern "C" int ZxeReadTraceEx2(EmulatorHandle handle, ZxeTraceFrame* frame)
{
    if (!frame)
        return ZXE_ERR_PARAM;
    return WithEmulator(handle, [frame](Emulator& e, Emulator::Lock&) { return e.trace.Read(*frame); });
}
