// Connection calls: interface, open, close, init, reset, commands, texts.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/zxe4w32/api_common.h"
#include "platform/zxe4w32/emulator_command.h"
#include "platform/zxe4w32/error_text.h"

using namespace zxe4w32;

extern "C" int ZxeSetIFNo(uint32_t interfaceNumber) { return SelectInterface(interfaceNumber); }

extern "C" EmulatorHandle ZxeOpen(ZxeOpenParams* params)
{
    if (!params)
        return 0;
    params->errorCode = 0;
    TargetSetting setting;
    const char* text = std::getenv("ZXE4W32_TARGET");
    if (params->version != 1 || (text && !ParseTargetSetting(text, &setting))) {
        params->errorCode = ZXE_ERR_OPEN_RECORD;
        return 0;
    }
    return OpenEmulator(setting);
}

extern "C" int ZxeClose(EmulatorHandle handle) { return CloseEmulator(handle) ? ZXE_OK : ZXE_ERR_HANDLE; }

extern "C" int ZxeInit(EmulatorHandle handle)
{
    return WithEmulator(handle, [](Emulator& e, Emulator::Lock& lock) {
        e.Initialise(lock);
        return ZXE_OK;
    });
}

extern "C" int ZxeReset(EmulatorHandle handle)
{
    return WithEmulator(handle, [](Emulator& e, Emulator::Lock& lock) {
        e.ResetCpu(lock);
        return ZXE_OK;
    });
}

// Copies `text` into `out`, clipped to `room` bytes including the NUL.
static void PutText(uint8_t* out, size_t room, const std::string& text)
{
    size_t n = std::min(text.size(), room - 1);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

extern "C" int ZxeCommand(EmulatorHandle handle, uint8_t* buffer, uint32_t mode)
{
    if (!buffer)
        return ZXE_ERR_PARAM;
    return WithEmulator(handle, [buffer](Emulator& e, Emulator::Lock&) {
        switch (buffer[0]) {
        case ZXE_COMMAND_UNIT_TYPE:
            PutText(buffer, ZXE_COMMAND_BUFFER_SIZE, e.UnitTypeText());
            return ZXE_OK;
        case ZXE_COMMAND_PASS_THROUGH: {
            const char* text = reinterpret_cast<const char*>(buffer + 1);
            std::string line(text, strnlen(text, ZXE_COMMAND_BUFFER_SIZE - 1));
            PutText(buffer + 1, ZXE_COMMAND_BUFFER_SIZE - 1, RunEmulatorCommand(e, line));
            return ZXE_OK;
        }
        default:
            return ZXE_ERR_COMMAND;
        }
    });
}

extern "C" int ZxeGetErrorString(EmulatorHandle, int code, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return ZXE_ERR_PARAM;
    FormatErrorText(code, buffer, static_cast<size_t>(size));
    return ZXE_OK;
}
