// Writing a data list into target memory with verify, item by item in the
// size of SizeLetter.
#include "engine/enter_commands.h"

#include <cstring>

#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/macro.h"
#include "engine/memory_display.h"
#include "engine/textscreen.h"
#include "resources/message_ids.h"
#include "target/memory_layer.h"

uint32_t EnterBytesWritten = 0;

namespace {

// Writes one item; returns its size in bytes.
uint32_t WriteItem(uint32_t address, uint64_t value)
{
    switch (SizeLetter) {
    case 'B':
        WriteByteVerify(address, static_cast<uint8_t>(value));
        return 1;
    case 'W':
        WriteHalfVerify(address, static_cast<uint16_t>(value));
        return 2;
    case 'L': {
        double real;
        std::memcpy(&real, &value, sizeof real);
        WriteTargetDouble(address, real);
        return 8;
    }
    default:
        WriteWordVerify(address, static_cast<uint32_t>(value));
        return 4;
    }
}

}   // namespace

uint32_t WriteDataList(uint32_t address)
{
    EnterBytesWritten = 0;
    uint64_t values[kDataListMax];
    const int count = ParseDataList(values);
    if (EngineErrorWord) {
        ShowError(kMessageBadData);
        return address;
    }
    for (int i = 0; i < count; ++i) {
        const uint32_t size = WriteItem(address, values[i]);
        if (EngineErrorWord) {
            ShowError(kMessageVerifyError);
            break;
        }
        address += size;
        EnterBytesWritten += size;
    }
    // Called by the interface itself (the memory window's data entry), the
    // caller refreshes its windows: the request is made only in the task.
    if (MacroNestingDepth == 0)
        RequestScreenRefresh();
    return address;
}
