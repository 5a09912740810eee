#include "platform/zxe4w32/io_area.h"

namespace zxe4w32 {

// Register map of the I/O area (offsets from IoArea::kBase, 32 bits each):
//   0x000  ID       read only: 0x41200000 | hardware id
//   0x004  COUNTER  read only: free-running, one count per CPU cycle
//   0x010  DATA0 .. 0x01C DATA3: plain read/write registers, 0 after reset
// Every other offset of the area reads 0 and ignores writes, as reserved
// registers do. Narrower accesses see the bytes of the register in target
// byte order.
namespace {
constexpr uint64_t kIdRegister = 0x000;
constexpr uint64_t kCounterRegister = 0x004;
constexpr uint64_t kPlainFirst = 0x010;
constexpr uint32_t kIdBase = 0x41200000;
}   // namespace

uint32_t IoArea::RegisterValue(uint64_t wordOffset) const
{
    if (wordOffset == kIdRegister)
        return kIdBase | hardwareId_;
    if (wordOffset == kCounterRegister)
        return cycles_ ? static_cast<uint32_t>(*cycles_) : 0;
    uint64_t index = (wordOffset - kPlainFirst) / 4;
    if (wordOffset >= kPlainFirst && index < kPlainRegisters)
        return plain_[index];
    return 0;
}

void IoArea::SetRegister(uint64_t wordOffset, uint32_t value)
{
    uint64_t index = (wordOffset - kPlainFirst) / 4;
    if (wordOffset >= kPlainFirst && index < kPlainRegisters)
        plain_[index] = value;
}

// Byte i of a register word in target address order.
static unsigned ByteShift(unsigned i, bool bigEndian) { return bigEndian ? (3 - i) * 8 : i * 8; }

void IoArea::Read(uint64_t offset, uint8_t* bytes, unsigned size) const
{
    for (unsigned n = 0; n < size; ++n) {
        uint64_t at = offset + n;
        uint32_t word = RegisterValue(at & ~3ull);
        bytes[n] = static_cast<uint8_t>(word >> ByteShift(at & 3, bigEndian_));
    }
}

void IoArea::Write(uint64_t offset, const uint8_t* bytes, unsigned size)
{
    for (unsigned n = 0; n < size; ++n) {
        uint64_t at = offset + n;
        unsigned shift = ByteShift(at & 3, bigEndian_);
        uint32_t word = RegisterValue(at & ~3ull);
        word = (word & ~(0xFFu << shift)) | (uint32_t{bytes[n]} << shift);
        SetRegister(at & ~3ull, word);
    }
}

void IoArea::Reset()
{
    for (uint32_t& r : plain_)
        r = 0;
}

}   // namespace zxe4w32
