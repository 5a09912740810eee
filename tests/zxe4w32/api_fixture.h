// Test fixture for the emulator library's C API: an open emulator, a tiny
// MIPS encoder and helpers that put programs into RAM as words.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/zxe4w32/zxe4w32.h"

namespace api_test {

// Registers by number, as the encoder takes them.
enum : uint32_t { zero = 0, at = 1, v0 = 2, a0 = 4, t0 = 8, t1 = 9, t2 = 10, t3 = 11, k0 = 26, ra = 31 };

inline uint32_t Itype(uint32_t op, uint32_t rs, uint32_t rt, uint32_t imm)
{
    return op << 26 | rs << 21 | rt << 16 | (imm & 0xFFFF);
}
inline uint32_t Special(uint32_t rs, uint32_t rt, uint32_t rd, uint32_t funct)
{
    return rs << 21 | rt << 16 | rd << 11 | funct;
}
inline uint32_t Nop() { return 0; }
inline uint32_t Lui(uint32_t rt, uint32_t imm) { return Itype(0x0F, 0, rt, imm); }
inline uint32_t Ori(uint32_t rt, uint32_t rs, uint32_t imm) { return Itype(0x0D, rs, rt, imm); }
inline uint32_t Addiu(uint32_t rt, uint32_t rs, int32_t imm) { return Itype(0x09, rs, rt, static_cast<uint32_t>(imm)); }
inline uint32_t Addu(uint32_t rd, uint32_t rs, uint32_t rt) { return Special(rs, rt, rd, 0x21); }
inline uint32_t Sw(uint32_t rt, int32_t offset, uint32_t base)
{
    return Itype(0x2B, base, rt, static_cast<uint32_t>(offset));
}
inline uint32_t Sb(uint32_t rt, int32_t offset, uint32_t base)
{
    return Itype(0x28, base, rt, static_cast<uint32_t>(offset));
}
inline uint32_t Lw(uint32_t rt, int32_t offset, uint32_t base)
{
    return Itype(0x23, base, rt, static_cast<uint32_t>(offset));
}
// Branch offsets in instructions from the delay slot.
inline uint32_t Beq(uint32_t rs, uint32_t rt, int32_t offset)
{
    return Itype(0x04, rs, rt, static_cast<uint32_t>(offset));
}
inline uint32_t Bne(uint32_t rs, uint32_t rt, int32_t offset)
{
    return Itype(0x05, rs, rt, static_cast<uint32_t>(offset));
}
inline uint32_t J(uint32_t target) { return 0x02u << 26 | (target >> 2 & 0x03FFFFFF); }
inline uint32_t Break() { return 0x0000000D; }
inline uint32_t Mfc0(uint32_t rt, uint32_t reg) { return 0x40000000 | rt << 16 | reg << 11; }
inline uint32_t Mtc0(uint32_t rt, uint32_t reg) { return 0x40800000 | rt << 16 | reg << 11; }
inline uint32_t Eret() { return 0x42000018; }

constexpr uint32_t kCode = 0x80001000;   // programs start here (kseg0 RAM)
constexpr uint32_t kData = 0x80002000;   // and keep their data here

class EmulatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(ZxeSetIFNo(0), ZXE_OK);
        ZxeOpenParams params{};
        params.version = 1;
        h = ZxeOpen(&params);
        ASSERT_NE(h, 0u) << "open error " << params.errorCode;
        ASSERT_EQ(ZxeInit(h), ZXE_OK);
    }
    void TearDown() override { ZxeClose(h); }

    // Words in big-endian target order (the default byte order).
    void WriteWords(uint32_t address, const std::vector<uint32_t>& words)
    {
        std::vector<uint8_t> bytes;
        for (uint32_t w : words)
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.push_back(static_cast<uint8_t>(w >> shift));
        ZxeMemAddress a{4, 0, address};
        uint32_t count = static_cast<uint32_t>(bytes.size());
        ASSERT_EQ(ZxeWriteMemory(h, &a, &count, bytes.data()), ZXE_OK);
    }
    uint32_t ReadWord(uint32_t address)
    {
        uint8_t b[4] = {};
        ZxeMemAddress a{4, 0, address};
        uint32_t count = 4;
        EXPECT_EQ(ZxeReadMemory(h, &a, &count, b), ZXE_OK);
        return uint32_t{b[0]} << 24 | b[1] << 16 | b[2] << 8 | b[3];
    }
    // Program at kCode with the PC on its first word.
    void LoadProgram(const std::vector<uint32_t>& words)
    {
        WriteWords(kCode, words);
        ASSERT_EQ(ZxeSetReg(h, ZXE_REG_PC, kCode), ZXE_OK);
    }
    uint32_t Reg(uint32_t number)
    {
        uint32_t value = 0;
        EXPECT_EQ(ZxeGetReg(h, number, &value), ZXE_OK);
        return value;
    }
    uint32_t Pc() { return Reg(ZXE_REG_PC); }
    bool Running()
    {
        ZxeStatusRecord status{};
        EXPECT_EQ(ZxeInfo(h, &status), ZXE_OK);
        return status.flags & ZXE_STATUS_RUNNING;
    }
    // Polls as the debugger does until the target stops; gives up (and
    // breaks) after a generous bound so that a fault cannot hang the tests.
    void WaitStopped()
    {
        for (int i = 0; i < 5000 && Running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (Running()) {
            ZxeBreak(h);
            FAIL() << "target did not stop";
        }
    }
    uint32_t BreakStatus()
    {
        uint32_t status = 0;
        EXPECT_EQ(ZxeGetBreakStatus(h, &status), ZXE_OK);
        return status;
    }
    void RunToStop()
    {
        ASSERT_EQ(ZxeRun(h), ZXE_OK);
        WaitStopped();
    }

    EmulatorHandle h = 0;
};

// The cause bit of the last stop (lowest set bit among 10..23), as 160 + bit.
inline int StopCause(uint32_t status)
{
    status &= ZXE_BREAK_CAUSE_MASK;
    for (int bit = 10; bit <= 23; ++bit)
        if (status & (1u << bit))
            return 160 + bit;
    return 0;
}

}   // namespace api_test
