// Register cache operations: write-back of changed rows, reload from the
// emulator, and the clear / increment / decrement of one row.
#include <cstring>
#include <initializer_list>

#include "target/register_internal.h"

#include "engine/interpreter.h"
#include "target/emulator_calls.h"

namespace {

bool Shows64Bit(const RegisterDescriptor& r) { return r.high != nullptr && (RegisterWindowFlags & kRegisterFlag64Bit); }

// The upper word sent with the low word: the real one under the 64-bit
// display, else the sign extension of the low word.
uint32_t UpperWordToSend(const RegisterDescriptor& r)
{
    if (Shows64Bit(r))
        return *r.high;
    return (*r.low & 0x80000000u) ? 0xFFFFFFFFu : 0;
}

}   // namespace

uint64_t RowValue(int row)
{
    const RegisterDescriptor& r = RegisterTable[row];
    const uint64_t high = Shows64Bit(r) ? *r.high : 0;
    return (high << 32) | *r.low;
}

bool RowIs64Bit(int row) { return Shows64Bit(RegisterTable[row]); }

int WriteBackRow(int row)
{
    // The second STATUS row only shows fields of the first one, which sends
    // the word.
    if (row == kRowStatusFields)
        return 0;
    const RegisterDescriptor& r = RegisterTable[row];
    const bool upperChanged = r.high != nullptr && *r.high != *r.copyHigh;
    if (*r.low == *r.copyLow && !upperChanged)
        return 0;
    const uint32_t low = *r.low;
    const uint32_t high = UpperWordToSend(r);
    const int result = EmuCheck(ZxeBinding::SetReg64(r.emulatorNumber, low, high));
    if (result == 0) {
        // The copy holds what the emulator was sent.
        *r.copyLow = low;
        *r.copyHigh = high;
    }
    if (row == kRowStatus)
        LoadFpuRegistersStub();
    return result;
}

int ReloadRow(int row)
{
    const RegisterDescriptor& r = RegisterTable[row];
    uint64_t value = 0;
    const int result = EmuCheck(ZxeBinding::GetReg64(r.emulatorNumber, &value));
    if (result != 0)
        return result;
    *r.copyLow = static_cast<uint32_t>(value);
    *r.copyHigh = static_cast<uint32_t>(value >> 32);
    *r.low = *r.copyLow;
    if (r.high)
        *r.high = *r.copyHigh;
    return 0;
}

int WriteBackRegisters()
{
    for (int row = 0; row < kRegisterRows; ++row)
        if (WriteBackRow(row) != 0)
            return 1;
    return 0;
}

int WriteBackSystemCallRegisters()
{
    for (int row : {kRowPc, 1, 2})
        if (WriteBackRow(row) != 0)
            return 1;
    return 0;
}

int ReloadAllRows()
{
    // Read aside: a failed read leaves the copy as the target last had it.
    uint32_t slots[kTargetCopySlots][2];
    const int result = EmuCheck(ZxeBinding::ReadAllReg64(&slots[0][0]));
    if (result != 0)
        return result;
    std::memcpy(RegisterCache.targetCopy, slots, sizeof slots);
    for (const RegisterDescriptor& r : RegisterTable) {
        *r.low = *r.copyLow;
        if (r.high)
            *r.high = *r.copyHigh;
    }
    return 0;
}

void ReloadRegisterCache(int pcOnly)
{
    if (pcOnly)
        ReloadRow(kRowPc);
    else
        ReloadAllRows();
}

uint32_t GetTargetPc() { return RegisterCache.low[kRowPc]; }

// Clear, increment or decrement the row's value, then send and re-read it.
int StepRowValue(int row, int operation)
{
    const RegisterDescriptor& r = RegisterTable[row];
    if (r.flags == kRegisterReadOnly)
        return 1;
    uint64_t value = RowValue(row);
    if (operation == kCacheClear)
        value = 0;
    else
        value += operation == kCacheIncrement ? 1 : static_cast<uint64_t>(-1);
    SetRowValue(row, value);
    const int result = WriteBackRow(row);
    if (result == 0)
        ReloadRow(row);
    return result;
}

void SetRowValue(int row, uint64_t value)
{
    const RegisterDescriptor& r = RegisterTable[row];
    *r.low = static_cast<uint32_t>(value);
    // Under the 32-bit display the upper word stays as the target has it.
    if (Shows64Bit(r))
        *r.high = static_cast<uint32_t>(value >> 32);
}
