// The board's internal I/O area: a few 32-bit registers that the I/O register
// window can show and change.
#pragma once

#include <cstdint>

namespace zxe4w32 {

class IoArea {
public:
    static constexpr uint64_t kBase = 0x0B000000;
    static constexpr uint64_t kSize = 0x1000;
    static constexpr unsigned kPlainRegisters = 4;

    IoArea(const bool& bigEndian, const uint16_t& hardwareId)
        : bigEndian_(bigEndian)
        , hardwareId_(hardwareId)
    {
    }
    // The CPU's cycle counter, which the free-running counter follows.
    void AttachCycles(const uint64_t* cycles) { cycles_ = cycles; }

    // Accesses of 1 to 8 bytes at `offset` from kBase, in target address order.
    void Read(uint64_t offset, uint8_t* bytes, unsigned size) const;
    void Write(uint64_t offset, const uint8_t* bytes, unsigned size);
    void Reset();

private:
    uint32_t RegisterValue(uint64_t wordOffset) const;
    void SetRegister(uint64_t wordOffset, uint32_t value);

    const uint64_t* cycles_ = nullptr;
    const bool& bigEndian_;
    const uint16_t& hardwareId_;
    uint32_t plain_[kPlainRegisters] = {};
};

}   // namespace zxe4w32
