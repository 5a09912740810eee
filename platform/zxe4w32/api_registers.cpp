// Register, TLB and cache calls. Register numbers: GPR n = 2n, PC 64, HI 66,
// LO 68, CP0 register n = 70 + 2n (n up to 30). Registers are read while the
// target runs (a snapshot between two batches) but written only while it is
// stopped.
#include "platform/zxe4w32/api_common.h"

using namespace zxe4w32;

namespace {
constexpr uint32_t kLastNumber = ZXE_REG_CP0 + 2 * vr4120::kCp0ErrorEpc;

bool ValidNumber(uint32_t number) { return number % 2 == 0 && number <= kLastNumber; }

uint64_t ReadRegister(vr4120::Machine& m, uint32_t number)
{
    if (number < ZXE_REG_PC)
        return m.Gpr(number / 2);
    if (number == ZXE_REG_PC)
        return m.Pc();
    if (number == ZXE_REG_HI)
        return m.Hi();
    if (number == ZXE_REG_LO)
        return m.Lo();
    return m.ReadCp0((number - ZXE_REG_CP0) / 2);
}

void WriteRegister(vr4120::Machine& m, uint32_t number, uint64_t value)
{
    if (number < ZXE_REG_PC)
        m.SetGpr(number / 2, value);
    else if (number == ZXE_REG_PC)
        m.SetPc(value);
    else if (number == ZXE_REG_HI)
        m.SetHi(value);
    else if (number == ZXE_REG_LO)
        m.SetLo(value);
    else
        m.WriteCp0((number - ZXE_REG_CP0) / 2, value);
}

template <typename Work> int WithRegister(EmulatorHandle handle, uint32_t number, bool write, Work&& work)
{
    if (!ValidNumber(number))
        return ZXE_ERR_REGISTER;
    return WithEmulator(handle, [&](Emulator& e, Emulator::Lock&) {
        if (write && e.Running())
            return ZXE_ERR_RUNNING;
        work(e.machine);
        return ZXE_OK;
    });
}

// A 32-bit EntryHi of the TLB record stands for its sign extension, as MTC0
// writes it, so that kseg2 and kseg3 entries keep their region bits.
uint64_t EntryHiFromRecord(const ZxeTlbRecord& r)
{
    if (r.entryHiUpper == 0)
        return vr4120::SignExtend32(r.entryHi);
    return (uint64_t{r.entryHiUpper} << 32) | r.entryHi;
}

uint64_t Join(uint32_t low, uint32_t high) { return (uint64_t{high} << 32) | low; }
}   // namespace

extern "C" int ZxeGetReg(EmulatorHandle handle, uint32_t number, uint32_t* value)
{
    if (!value)
        return ZXE_ERR_PARAM;
    return WithRegister(handle, number, false,
                        [&](vr4120::Machine& m) { *value = static_cast<uint32_t>(ReadRegister(m, number)); });
}

// A 32-bit write stands for its sign extension, as 32-bit code forms values.
extern "C" int ZxeSetReg(EmulatorHandle handle, uint32_t number, uint32_t value)
{
    return WithRegister(handle, number, true,
                        [&](vr4120::Machine& m) { WriteRegister(m, number, vr4120::SignExtend32(value)); });
}

extern "C" int ZxeGetReg64(EmulatorHandle handle, uint32_t number, uint64_t* value)
{
    if (!value)
        return ZXE_ERR_PARAM;
    return WithRegister(handle, number, false, [&](vr4120::Machine& m) { *value = ReadRegister(m, number); });
}

extern "C" int ZxeSetReg64(EmulatorHandle handle, uint32_t number, uint32_t low, uint32_t high)
{
    return WithRegister(handle, number, true, [&](vr4120::Machine& m) { WriteRegister(m, number, Join(low, high)); });
}

extern "C" int ZxeReadAllReg64(EmulatorHandle handle, uint32_t* slots)
{
    if (!slots)
        return ZXE_ERR_PARAM;
    return WithEmulator(handle, [slots](Emulator& e, Emulator::Lock&) {
        for (uint32_t slot = 0; slot < ZXE_REGISTER_SLOTS; ++slot) {
            uint64_t value = ReadRegister(e.machine, slot * 2);
            slots[2 * slot] = static_cast<uint32_t>(value);
            slots[2 * slot + 1] = static_cast<uint32_t>(value >> 32);
        }
        return ZXE_OK;
    });
}

// TLB entry read: the request is the first 8 bytes; the entry is written
// into the rest of the 38-byte record.
extern "C" int ZxeGetData(EmulatorHandle handle, ZxeTlbRecord* record, uint32_t size)
{
    if (!record || size < 8 || record->index >= vr4120::kTlbEntries)
        return ZXE_ERR_PARAM;
    return WithEmulator(handle, [record](Emulator& e, Emulator::Lock&) {
        vr4120::TlbEntry t = e.machine.ReadTlb(record->index);
        record->entryIndex = record->index;
        record->pageMask = t.pageMask;
        record->entryHi = static_cast<uint32_t>(t.entryHi);
        record->entryHiUpper = static_cast<uint32_t>(t.entryHi >> 32);
        record->entryLo0 = static_cast<uint32_t>(t.entryLo0);
        record->entryLo0Upper = static_cast<uint32_t>(t.entryLo0 >> 32);
        record->entryLo1 = static_cast<uint32_t>(t.entryLo1);
        record->entryLo1Upper = static_cast<uint32_t>(t.entryLo1 >> 32);
        return ZXE_OK;
    });
}

extern "C" int ZxeSetData(EmulatorHandle handle, const ZxeTlbRecord* record, uint32_t size)
{
    if (!record || size != sizeof(ZxeTlbRecord) || record->index >= vr4120::kTlbEntries)
        return ZXE_ERR_PARAM;
    return WithEmulator(handle, [record](Emulator& e, Emulator::Lock&) {
        if (e.Running())
            return ZXE_ERR_RUNNING;
        vr4120::TlbEntry t;
        t.pageMask = record->pageMask;
        t.entryHi = EntryHiFromRecord(*record);
        t.entryLo0 = Join(record->entryLo0, record->entryLo0Upper);
        t.entryLo1 = Join(record->entryLo1, record->entryLo1Upper);
        e.machine.WriteTlb(record->index, t);
        return ZXE_OK;
    });
}

// The core keeps no cached copies of memory, so memory is always coherent
// and a flush has nothing to write back; only the record is checked.
extern "C" int ZxeSetData2(EmulatorHandle handle, const ZxeCacheRange* range, uint32_t size)
{
    if (!range || size != sizeof(ZxeCacheRange))
        return ZXE_ERR_PARAM;
    return WithEmulator(handle, [](Emulator&, Emulator::Lock&) { return ZXE_OK; });
}
