// Test support for the CPU core: a RAM-only bus, a small instruction
// encoder and a fixture that places a program in kseg0 and runs it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/zxe4w32/core/machine.h"

namespace core_test {

using vr4120::Machine;
using vr4120::RunResult;
using vr4120::StopReason;

// 1 MB of RAM at physical 0; one 8-byte device register at 0x01000000 that
// reads back what was written; bus errors elsewhere.
class TestBus : public vr4120::PhysicalBus {
public:
    static constexpr uint64_t kDevice = 0x01000000;
    std::vector<uint8_t> ram = std::vector<uint8_t>(1 << 20);
    uint8_t device[8] = {};
    int deviceReads = 0;

    RamWindow Ram() override { return {ram.data(), ram.size()}; }
    bool Read(uint64_t paddr, uint8_t* bytes, unsigned size, vr4120::BusAccess) override
    {
        if (paddr < kDevice || paddr + size > kDevice + 8)
            return false;
        ++deviceReads;
        for (unsigned i = 0; i < size; ++i)
            bytes[i] = device[paddr - kDevice + i];
        return true;
    }
    bool Write(uint64_t paddr, const uint8_t* bytes, unsigned size, vr4120::BusAccess) override
    {
        if (paddr < kDevice || paddr + size > kDevice + 8)
            return false;
        for (unsigned i = 0; i < size; ++i)
            device[paddr - kDevice + i] = bytes[i];
        return true;
    }
};

// Instruction encoder: just the forms the tests use.
namespace op {
constexpr uint32_t R(unsigned funct, unsigned rs, unsigned rt, unsigned rd, unsigned sa = 0)
{
    return (rs << 21) | (rt << 16) | (rd << 11) | (sa << 6) | funct;
}
constexpr uint32_t I(unsigned opcode, unsigned rs, unsigned rt, uint16_t imm)
{
    return (opcode << 26) | (rs << 21) | (rt << 16) | imm;
}
constexpr uint32_t kNop = 0;
constexpr uint32_t kBreak = 0x0000000D;
constexpr uint32_t kEret = 0x42000018;
constexpr uint32_t kTlbwi = 0x42000002;
constexpr uint32_t kTlbr = 0x42000001;
constexpr uint32_t kTlbp = 0x42000008;
constexpr uint32_t Addu(unsigned rd, unsigned rs, unsigned rt) { return R(0x21, rs, rt, rd); }
constexpr uint32_t Addiu(unsigned rt, unsigned rs, int16_t imm) { return I(0x09, rs, rt, static_cast<uint16_t>(imm)); }
constexpr uint32_t Ori(unsigned rt, unsigned rs, uint16_t imm) { return I(0x0D, rs, rt, imm); }
constexpr uint32_t Lui(unsigned rt, uint16_t imm) { return I(0x0F, 0, rt, imm); }
constexpr uint32_t Lw(unsigned rt, int16_t off, unsigned base) { return I(0x23, base, rt, static_cast<uint16_t>(off)); }
constexpr uint32_t Sw(unsigned rt, int16_t off, unsigned base) { return I(0x2B, base, rt, static_cast<uint16_t>(off)); }
constexpr uint32_t Beq(unsigned rs, unsigned rt, int16_t off) { return I(0x04, rs, rt, static_cast<uint16_t>(off)); }
constexpr uint32_t Bne(unsigned rs, unsigned rt, int16_t off) { return I(0x05, rs, rt, static_cast<uint16_t>(off)); }
constexpr uint32_t Beql(unsigned rs, unsigned rt, int16_t off) { return I(0x14, rs, rt, static_cast<uint16_t>(off)); }
constexpr uint32_t Jal(uint64_t target) { return (3u << 26) | ((target >> 2) & 0x03FFFFFF); }
constexpr uint32_t J(uint64_t target) { return (2u << 26) | ((target >> 2) & 0x03FFFFFF); }
constexpr uint32_t Jr(unsigned rs) { return R(0x08, rs, 0, 0); }
constexpr uint32_t Mtc0(unsigned rt, unsigned reg) { return 0x40800000 | (rt << 16) | (reg << 11); }
constexpr uint32_t Mfc0(unsigned rt, unsigned reg) { return 0x40000000 | (rt << 16) | (reg << 11); }
}   // namespace op

constexpr uint64_t kCode = 0xFFFFFFFF80001000ull;   // programs start here (physical 0x1000)
constexpr uint64_t kData = 0xFFFFFFFF80008000ull;   // scratch data (physical 0x8000)

inline uint64_t K0(uint32_t physical) { return 0xFFFFFFFF80000000ull | physical; }

class CoreFixture : public ::testing::Test {
protected:
    TestBus bus;
    Machine m{bus};

    // Kernel mode, PC at kCode, a BREAK at each RAM exception vector so that
    // an exception ends the run there.
    void SetUp() override
    {
        m.WriteCp0(vr4120::kCp0Status, 0);
        m.SetPc(kCode);
        for (uint32_t vector : {0x000u, 0x080u, 0x180u})
            Poke32(K0(vector), op::kBreak);
    }

    // The exception code when the run ended at an exception vector, else -1.
    int ExceptionOf(const RunResult& r)
    {
        uint64_t offset = r.stopPc - 0xFFFFFFFF80000000ull;
        if (r.reason != StopReason::kBreakInstruction || (offset != 0 && offset != 0x80 && offset != 0x180))
            return -1;
        return static_cast<int>((m.ReadCp0(vr4120::kCp0Cause) >> 2) & 31);
    }

    void Poke32(uint64_t vaddr, uint32_t value)
    {
        uint8_t b[4];
        for (int i = 0; i < 4; ++i) {
            int shift = m.BigEndian() ? 24 - 8 * i : 8 * i;
            b[i] = static_cast<uint8_t>(value >> shift);
        }
        ASSERT_EQ(m.WriteVirtual(vaddr, b, 4), vr4120::MemResult::kOk);
    }
    uint32_t Peek32(uint64_t vaddr)
    {
        uint8_t b[4] = {};
        EXPECT_EQ(m.ReadVirtual(vaddr, b, 4), vr4120::MemResult::kOk);
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            int shift = m.BigEndian() ? 24 - 8 * i : 8 * i;
            v |= static_cast<uint32_t>(b[i]) << shift;
        }
        return v;
    }
    void Program(uint64_t at, std::initializer_list<uint32_t> words)
    {
        for (uint32_t w : words) {
            Poke32(at, w);
            at += 4;
        }
    }
    // Maps the 4 KB page pair at `vaddr` (8 KB aligned) onto the same
    // physical addresses: global, valid, writable.
    void MapIdentity4K(uint32_t vaddr, unsigned index = 0)
    {
        vr4120::TlbEntry e;
        e.pageMask = 0x1800;
        e.entryHi = vaddr;
        e.entryLo0 = ((vaddr >> 10) << 6) | 7;
        e.entryLo1 = (((vaddr + 0x1000) >> 10) << 6) | 7;
        m.WriteTlb(index, e);
    }
    // Places `words` at kCode followed by BREAK and runs to the BREAK.
    RunResult RunProgram(std::initializer_list<uint32_t> words, uint64_t budget = 10000)
    {
        Program(kCode, words);
        Poke32(kCode + 4 * words.size(), op::kBreak);
        return m.Run(budget);
    }
};

}   // namespace core_test
