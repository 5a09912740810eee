// Shared shape of the exported functions: find the connection, take its
// lock, do the work.
#pragma once

#include "platform/zxe4w32/emulator.h"

namespace zxe4w32 {

template <typename Work> int WithEmulator(EmulatorHandle handle, Work&& work)
{
    std::shared_ptr<Emulator> e = FindEmulator(handle);
    if (!e)
        return ZXE_ERR_HANDLE;
    Emulator::Lock lock(*e);
    return work(*e, lock);
}

}   // namespace zxe4w32
