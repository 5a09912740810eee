/*
 * Keeps the open emulators in four slots, one per interface number, guarded by one mutex together
 * with the selected interface. SelectInterface picks the slot that OpenEmulator then fills or
 * reuses; the other calls name a slot by handle.
 */
#include "platform/zxe4w32/emulator.h"

namespace zxe4w32 {

namespace {
constexpr uint32_t kInterfaces = 4;
std::mutex registryMutex;
uint32_t selectedInterface = 0;
std::shared_ptr<Emulator> connections[kInterfaces];

// Handles are the interface number + 1, so that 0 stays "no emulator".
std::shared_ptr<Emulator>* Slot(EmulatorHandle handle)
{
    if (handle < 1 || handle > kInterfaces)
        return nullptr;
    return &connections[handle - 1];
}
}   // namespace

int SelectInterface(uint32_t interfaceNumber)
{
    if (interfaceNumber >= kInterfaces)
        return ZXE_ERR_IFNO;
    std::lock_guard<std::mutex> guard(registryMutex);
    selectedInterface = interfaceNumber;
    return ZXE_OK;
}

EmulatorHandle OpenEmulator(const TargetSetting& setting)
{
    std::lock_guard<std::mutex> guard(registryMutex);
    std::shared_ptr<Emulator>& slot = connections[selectedInterface];
    if (!slot)
        slot = std::make_shared<Emulator>(setting);
    return selectedInterface + 1;
}

bool CloseEmulator(EmulatorHandle handle)
{
    std::shared_ptr<Emulator> closing;
    {
        std::lock_guard<std::mutex> guard(registryMutex);
        std::shared_ptr<Emulator>* slot = Slot(handle);
        if (!slot || !*slot)
            return false;
        // The emulator is moved out under the lock but released only when `closing` leaves scope
        // after the guard, so the destructor's join of the run thread never holds the registry
        // mutex.
        closing.swap(*slot);
    }
    return true;   // the run thread ends when the last user lets go
}

std::shared_ptr<Emulator> FindEmulator(EmulatorHandle handle)
{
    std::lock_guard<std::mutex> guard(registryMutex);
    std::shared_ptr<Emulator>* slot = Slot(handle);
    // The returned copy keeps the emulator alive for the caller even if it is closed meanwhile.
    return slot ? *slot : nullptr;
}

}   // namespace zxe4w32
