// The run loop and the integer instructions of the main, SPECIAL and REGIMM
// opcode maps. Kept in one unit so that the hot instructions inline into the
// loop.
#include <algorithm>
#include <limits>

#include "platform/zxe4w32/core/decode.h"
#include "platform/zxe4w32/core/machine.h"
#include "platform/zxe4w32/core/memory_access.h"

namespace vr4120 {

namespace {
// Instructions between checks of the stop request.
constexpr uint64_t kChunk = 4096;
}   // namespace

// ---- Control transfer. On entry s_.pc is the delay slot, s_.nextPc the
// instruction after it.

inline void Machine::Branch(bool taken, uint64_t target)
{
    // The delay slot always runs next: delaySlotNext_ marks it for the loop, and only a taken
    // branch replaces the address after it.
    delaySlotNext_ = true;
    if (taken)
        s_.nextPc = target;
}

inline void Machine::BranchLikely(bool taken, uint64_t target)
{
    // Only a taken likely branch runs its slot; a branch that is not taken skips the slot without
    // executing it.
    if (taken) {
        delaySlotNext_ = true;
        s_.nextPc = target;
    } else {   // the delay slot is nullified
        // For example, a BEQL at 0x100 that is not taken has pc 0x104 (the slot) and nextPc 0x108
        // on entry; it leaves pc 0x108 and nextPc 0x10C.
        s_.pc = s_.nextPc;
        s_.nextPc += 4;
    }
}

inline void Machine::Jump(uint64_t target)
{
    delaySlotNext_ = true;
    s_.nextPc = target;
}

// ---- Load linked / store conditional

bool Machine::LoadLinked(uint64_t vaddr, unsigned size, uint64_t& value)
{
    // This uses the slow path so that lastPaddr_ holds the physical address of the access; on a
    // fault the link bit is left as it was.
    if (!LoadSlow(vaddr, size, value))
        return false;
    s_.llBit = true;
    // lastPaddr_ is set by LoadSlow and stored shifted right by 4, so paddr 0x1230 becomes 0x123.
    s_.cp0[kCp0LLAddr] = lastPaddr_ >> 4;
    return true;
}

// Stores only while the link holds; rt becomes 1 for a store, 0 otherwise.
template <bool kNote, typename T> void Machine::StoreConditional(uint64_t vaddr, unsigned rt)
{
    // With the link gone, no store happens and rt becomes 0. With the link held, a faulting store
    // returns here and leaves rt as it was; a successful store makes rt 1.
    if (s_.llBit && !Store<kNote, T>(vaddr, static_cast<T>(s_.gpr[rt])))
        return;
    s_.gpr[rt] = s_.llBit;
}

// ---- SPECIAL

namespace {
// A zero divisor or an overflowing quotient leaves an undefined result on
// the CPU; here it is always the dividend as quotient and no remainder.
template <typename S> bool DivisionDefined(S a, S b)
{
    // b == 0 and INT_MIN / -1 are both excluded, because the second would overflow the C++
    // division, which is undefined behaviour.
    return b != 0 && !(b == S(-1) && a == std::numeric_limits<S>::min());
}
}   // namespace

// The doubleword operations of SPECIAL: reserved in 32-bit user and
// supervisor mode.
void Machine::ExecSpecialDoubleword(uint32_t w)
{
    if (!allow64_)
        return RaiseException(kExcRI);
    uint64_t* r = s_.gpr;
    const unsigned rs = Rs(w), rt = Rt(w), rd = Rd(w), sa = Sa(w);
    switch (w & 63) {
    case 0x14:
        // Variable shift counts take the low 6 bits of rs, so rs = 65 shifts by 1.
        r[rd] = r[rt] << (r[rs] & 63);
        return;   // DSLLV
    case 0x16:    // DSRLV, DRORV
        // Bit 0 of the sa field selects the rotate form; the variable shifts do not otherwise use
        // sa.
        r[rd] = (sa & 1) ? Rotr64(r[rt], r[rs] & 63) : r[rt] >> (r[rs] & 63);
        return;
    case 0x17:
        r[rd] = static_cast<uint64_t>(static_cast<int64_t>(r[rt]) >> (r[rs] & 63));
        return;
    case 0x1C: {   // DMULT
        // The exact 128-bit product is split into halves: -1 * 2 gives lo 0xFFFFFFFFFFFFFFFE and
        // hi all ones.
        __int128 p = static_cast<__int128>(static_cast<int64_t>(r[rs])) * static_cast<int64_t>(r[rt]);
        s_.lo = static_cast<uint64_t>(p);
        s_.hi = static_cast<uint64_t>(p >> 64);
        return;
    }
    case 0x1D: {   // DMULTU
        unsigned __int128 p = static_cast<unsigned __int128>(r[rs]) * r[rt];
        s_.lo = static_cast<uint64_t>(p);
        s_.hi = static_cast<uint64_t>(p >> 64);
        return;
    }
    case 0x1E: {   // DDIV
        int64_t a = static_cast<int64_t>(r[rs]), b = static_cast<int64_t>(r[rt]);
        bool ok = DivisionDefined(a, b);
        // In the undefined cases lo keeps the dividend and hi becomes 0, so 7 / 0 gives lo 7 and
        // hi 0.
        s_.lo = static_cast<uint64_t>(ok ? a / b : a);
        s_.hi = static_cast<uint64_t>(ok ? a % b : 0);
        return;
    }
    case 0x1F: {   // DDIVU
        uint64_t a = r[rs], b = r[rt];
        s_.lo = b ? a / b : a;
        s_.hi = b ? a % b : 0;
        return;
    }
    case 0x29:
        ExecDmacc(w);
        return;    // DMACC family (DMADD16)
    case 0x2C: {   // DADD
        int64_t sum;
        // DADD raises Overflow and leaves rd unchanged; DADDU below simply wraps around.
        if (__builtin_add_overflow(static_cast<int64_t>(r[rs]), static_cast<int64_t>(r[rt]), &sum))
            return RaiseException(kExcOv);
        r[rd] = static_cast<uint64_t>(sum);
        return;
    }
    case 0x2D:
        r[rd] = r[rs] + r[rt];
        return;    // DADDU
    case 0x2E: {   // DSUB
        int64_t diff;
        if (__builtin_sub_overflow(static_cast<int64_t>(r[rs]), static_cast<int64_t>(r[rt]), &diff))
            return RaiseException(kExcOv);
        r[rd] = static_cast<uint64_t>(diff);
        return;
    }
    case 0x2F:
        r[rd] = r[rs] - r[rt];
        return;   // DSUBU
    case 0x38:
        r[rd] = r[rt] << sa;
        return;   // DSLL
    case 0x3A:
        // In the shift-by-immediate forms, bit 0 of the rs field selects rotate.
        r[rd] = (rs & 1) ? Rotr64(r[rt], sa) : r[rt] >> sa;
        return;   // DSRL, DROR
    case 0x3B:
        r[rd] = static_cast<uint64_t>(static_cast<int64_t>(r[rt]) >> sa);
        return;
    case 0x3C:
        // The *32 forms add 32 to sa, reaching shift counts 32 to 63, so sa 4 shifts by 36.
        r[rd] = r[rt] << (sa + 32);
        return;   // DSLL32
    case 0x3E:
        r[rd] = (rs & 1) ? Rotr64(r[rt], sa + 32) : r[rt] >> (sa + 32);
        return;   // DSRL32, DROR32
    case 0x3F:
        r[rd] = static_cast<uint64_t>(static_cast<int64_t>(r[rt]) >> (sa + 32));
        return;
    default:
        // Function codes not listed here are reserved.
        RaiseException(kExcRI);
        return;
    }
}

[[gnu::always_inline]] inline void Machine::ExecSpecial(uint32_t w)
{
    uint64_t* r = s_.gpr;
    const unsigned rs = Rs(w), rt = Rt(w), rd = Rd(w), sa = Sa(w);
    switch (w & 63) {
    case 0x00:
        // Every 32-bit result is sign-extended from bit 31, so SLL of 0x40000000 by 1 gives
        // 0xFFFFFFFF80000000.
        r[rd] = SignExtend32(Low32u(r[rt]) << sa);
        return;   // SLL
    case 0x01:
        // Coprocessor Unusable is raised with coprocessor 1 placed in Cause.CE.
        RaiseException(kExcCpU, 1);
        return;   // MOVF/MOVT: floating-point condition
    case 0x02:    // SRL, ROR
        r[rd] = SignExtend32((rs & 1) ? Rotr32(Low32u(r[rt]), sa) : Low32u(r[rt]) >> sa);
        return;
    case 0x03:
        // Low32s makes the shift arithmetic, so copies of the sign bit move in from the top.
        r[rd] = SignExtend32(static_cast<uint32_t>(Low32s(r[rt]) >> sa));
        return;   // SRA
    case 0x04:
        r[rd] = SignExtend32(Low32u(r[rt]) << (r[rs] & 31));
        return;   // SLLV
    case 0x06:    // SRLV, RORV
        r[rd] = SignExtend32((sa & 1) ? Rotr32(Low32u(r[rt]), r[rs] & 31) : Low32u(r[rt]) >> (r[rs] & 31));
        return;
    case 0x07:
        r[rd] = SignExtend32(static_cast<uint32_t>(Low32s(r[rt]) >> (r[rs] & 31)));
        return;   // SRAV
    case 0x08:
        Jump(r[rs]);
        return;    // JR
    case 0x09: {   // JALR
        uint64_t target = r[rs];
        // The link is currentPc_ + 8, the address past the delay slot. The target is read before
        // rd is written, so JALR with rd == rs jumps to the old value.
        r[rd] = currentPc_ + 8;
        Jump(target);
        return;
    }
    case 0x0A:
        if (r[rt] == 0)
            r[rd] = r[rs];
        return;   // MOVZ
    case 0x0B:
        if (r[rt] != 0)
            r[rd] = r[rs];
        return;   // MOVN
    case 0x0C:
        RaiseException(kExcSys);
        return;
    case 0x0D:   // BREAK
        // While breakStops_ is set, BREAK ends the run after this instruction instead of raising
        // the Breakpoint exception.
        if (breakStops_)
            StopAfter(StopReason::kBreakInstruction);
        else
            RaiseException(kExcBp);
        return;
    case 0x0F:
        return;   // SYNC
    case 0x10:
        r[rd] = s_.hi;
        return;
    case 0x11:
        s_.hi = r[rs];
        return;
    case 0x12:
        r[rd] = s_.lo;
        return;
    case 0x13:
        s_.lo = r[rs];
        return;
    case 0x18:   // MULT and the VR multiply family
    case 0x19:   // MULTU
        // A nonzero sa field selects the VR multiply variants; plain MULT and MULTU have sa 0.
        if (sa) {
            ExecVrMultiply(w);
            return;
        }
        // Bit 0 of the function field is passed on; it is what tells MULTU from MULT.
        SetHiLoFrom64(Product32(r[rs], r[rt], w & 1));
        return;
    case 0x1A: {   // DIV
        int32_t a = Low32s(r[rs]), b = Low32s(r[rt]);
        bool ok = DivisionDefined(a, b);
        // Quotient and remainder are sign-extended like other 32-bit results.
        s_.lo = SignExtend32(static_cast<uint32_t>(ok ? a / b : a));
        s_.hi = SignExtend32(static_cast<uint32_t>(ok ? a % b : 0));
        return;
    }
    case 0x1B: {   // DIVU
        uint32_t a = Low32u(r[rs]), b = Low32u(r[rt]);
        // DIVU sign-extends as well, so a quotient of 0x80000000 reads as 0xFFFFFFFF80000000.
        s_.lo = SignExtend32(b ? a / b : a);
        s_.hi = SignExtend32(b ? a % b : 0);
        return;
    }
    case 0x20: {   // ADD
        int32_t sum;
        if (__builtin_add_overflow(Low32s(r[rs]), Low32s(r[rt]), &sum))
            return RaiseException(kExcOv);
        r[rd] = SignExtend32(static_cast<uint32_t>(sum));
        return;
    }
    case 0x21:
        r[rd] = SignExtend32(Low32u(r[rs]) + Low32u(r[rt]));
        return;    // ADDU
    case 0x22: {   // SUB
        int32_t diff;
        if (__builtin_sub_overflow(Low32s(r[rs]), Low32s(r[rt]), &diff))
            return RaiseException(kExcOv);
        r[rd] = SignExtend32(static_cast<uint32_t>(diff));
        return;
    }
    case 0x23:
        r[rd] = SignExtend32(Low32u(r[rs]) - Low32u(r[rt]));
        return;   // SUBU
    case 0x24:
        r[rd] = r[rs] & r[rt];
        return;
    case 0x25:
        r[rd] = r[rs] | r[rt];
        return;
    case 0x26:
        r[rd] = r[rs] ^ r[rt];
        return;
    case 0x27:
        r[rd] = ~(r[rs] | r[rt]);
        return;
    case 0x28:
        ExecMacc(w);
        return;   // MACC family (MADD16)
    case 0x2A:
        // SLT compares all 64 bits as signed and gives 0 or 1; SLTU below compares them unsigned.
        r[rd] = static_cast<int64_t>(r[rs]) < static_cast<int64_t>(r[rt]);
        return;
    case 0x2B:
        r[rd] = r[rs] < r[rt];
        return;
    case 0x30:
        // Function codes 0x30 to 0x36 are traps on signed or unsigned >=, <, equal and not equal.
        // Each raises the Trap exception when its condition holds.
        if (static_cast<int64_t>(r[rs]) >= static_cast<int64_t>(r[rt]))
            RaiseException(kExcTr);
        return;
    case 0x31:
        if (r[rs] >= r[rt])
            RaiseException(kExcTr);
        return;
    case 0x32:
        if (static_cast<int64_t>(r[rs]) < static_cast<int64_t>(r[rt]))
            RaiseException(kExcTr);
        return;
    case 0x33:
        if (r[rs] < r[rt])
            RaiseException(kExcTr);
        return;
    case 0x34:
        if (r[rs] == r[rt])
            RaiseException(kExcTr);
        return;
    case 0x36:
        if (r[rs] != r[rt])
            RaiseException(kExcTr);
        return;
    default:
        // Every other function code goes to the doubleword handler, whose default raises Reserved
        // Instruction.
        ExecSpecialDoubleword(w);
        return;
    }
}

// ---- REGIMM

inline void Machine::ExecRegimm(uint32_t w)
{
    uint64_t* r = s_.gpr;
    // The immediate is sign-extended and compared with rs as 64-bit values. The unsigned traps
    // compare the same bits unsigned, so imm -1 becomes the largest value.
    const int64_t v = static_cast<int64_t>(r[Rs(w)]);
    const int64_t imm = static_cast<int64_t>(Imm(w));
    // The branch target is relative to the delay slot, because s_.pc already points at it. A
    // branch at 0x100 with offset 3 gives 0x104 + 12 = 0x110.
    const uint64_t target = s_.pc + (Imm(w) << 2);
    switch (Rt(w)) {
    case 0x00:
        Branch(v < 0, target);
        return;   // BLTZ
    case 0x01:
        Branch(v >= 0, target);
        return;   // BGEZ
    case 0x02:
        BranchLikely(v < 0, target);
        return;   // BLTZL
    case 0x03:
        BranchLikely(v >= 0, target);
        return;   // BGEZL
    case 0x08:
        if (v >= imm)
            RaiseException(kExcTr);
        return;   // TGEI
    case 0x09:
        if (static_cast<uint64_t>(v) >= static_cast<uint64_t>(imm))
            RaiseException(kExcTr);
        return;
    case 0x0A:
        if (v < imm)
            RaiseException(kExcTr);
        return;   // TLTI
    case 0x0B:
        if (static_cast<uint64_t>(v) < static_cast<uint64_t>(imm))
            RaiseException(kExcTr);
        return;
    case 0x0C:
        if (v == imm)
            RaiseException(kExcTr);
        return;   // TEQI
    case 0x0E:
        if (v != imm)
            RaiseException(kExcTr);
        return;   // TNEI
    case 0x10:
        // r31 is written whether or not the branch is taken.
        r[31] = currentPc_ + 8;
        Branch(v < 0, target);
        return;   // BLTZAL
    case 0x11:
        r[31] = currentPc_ + 8;
        Branch(v >= 0, target);
        return;   // BGEZAL
    case 0x12:
        r[31] = currentPc_ + 8;
        BranchLikely(v < 0, target);
        return;   // BLTZALL
    case 0x13:
        r[31] = currentPc_ + 8;
        BranchLikely(v >= 0, target);
        return;   // BGEZALL
    default:
        RaiseException(kExcRI);
        return;
    }
}

// ---- The main opcode map

// The doubleword loads, stores and immediates: reserved in 32-bit user and
// supervisor mode.
template <bool kNote> void Machine::ExecDoubleword(uint32_t w)
{
    if (!allow64_)
        return RaiseException(kExcRI);
    uint64_t* r = s_.gpr;
    const unsigned rs = Rs(w), rt = Rt(w);
    // The effective address is base plus the sign-extended 16-bit offset, wrapping in 64 bits.
    const uint64_t ea = r[rs] + Imm(w);
    switch (w >> 26) {
    case 0x18: {   // DADDI
        int64_t sum;
        // DADDI raises Overflow on signed 64-bit overflow and leaves rt unchanged; DADDIU wraps.
        if (__builtin_add_overflow(static_cast<int64_t>(r[rs]), static_cast<int64_t>(Imm(w)), &sum))
            return RaiseException(kExcOv);
        r[rt] = static_cast<uint64_t>(sum);
        return;
    }
    case 0x19:
        r[rt] = r[rs] + Imm(w);
        return;   // DADDIU
    case 0x1A: {
        uint64_t v = r[rt];
        // LoadPartial merges bytes into the old value of rt, so v starts from it; on a fault rt is
        // not written.
        if (LoadPartial(ea, 8, true, v))
            r[rt] = v;
        return;
    }   // LDL
    case 0x1B: {
        uint64_t v = r[rt];
        if (LoadPartial(ea, 8, false, v))
            r[rt] = v;
        return;
    }   // LDR
    case 0x27: {
        uint32_t v;
        if (Load<kNote>(ea, v))
            r[rt] = v;
        return;
    }   // LWU
    case 0x2C:
        StorePartial(ea, 8, true, r[rt]);
        return;   // SDL
    case 0x2D:
        StorePartial(ea, 8, false, r[rt]);
        return;   // SDR
    case 0x34: {
        uint64_t v;
        if (LoadLinked(ea, 8, v))
            r[rt] = v;
        return;
    }   // LLD
    case 0x37: {
        uint64_t v;
        if (Load<kNote>(ea, v))
            r[rt] = v;
        return;
    }   // LD
    case 0x3C:
        StoreConditional<kNote, uint64_t>(ea, rt);
        return;   // SCD
    case 0x3F:
        Store<kNote, uint64_t>(ea, r[rt]);
        return;   // SD
    default:
        RaiseException(kExcRI);
        return;
    }
}

template <bool kNote> [[gnu::always_inline]] inline void Machine::Execute(uint32_t w)
{
    uint64_t* r = s_.gpr;
    const unsigned rs = Rs(w), rt = Rt(w);
    // ea and target are computed up front for every opcode; only loads, stores and branches read
    // them.
    const uint64_t ea = r[rs] + Imm(w);   // effective address of loads and stores
    const uint64_t target = s_.pc + (Imm(w) << 2);
    switch (w >> 26) {
    case 0x00:
        ExecSpecial(w);
        return;
    case 0x01:
        ExecRegimm(w);
        return;
    case 0x03:
        // JAL writes the link past the delay slot and then shares J's target computation.
        r[31] = currentPc_ + 8;
        [[fallthrough]];   // JAL
    case 0x02:
        // The jump keeps the top 4 bits of the delay slot's address and replaces the low 28 bits
        // with the 26-bit index times 4. For example, pc 0x80001004 with index 0x100 gives
        // 0x80000400.
        Jump((s_.pc & ~0x0FFFFFFFull) | ((w & 0x03FFFFFFull) << 2));
        return;   // J
    case 0x04:
        Branch(r[rs] == r[rt], target);
        return;
    case 0x05:
        Branch(r[rs] != r[rt], target);
        return;
    case 0x06:
        Branch(static_cast<int64_t>(r[rs]) <= 0, target);
        return;
    case 0x07:
        Branch(static_cast<int64_t>(r[rs]) > 0, target);
        return;
    case 0x08: {   // ADDI
        int32_t sum;
        // ADDI sign-extends the low 16 bits itself and adds them in 32 bits, raising Overflow on
        // signed overflow.
        if (__builtin_add_overflow(Low32s(r[rs]), static_cast<int32_t>(static_cast<int16_t>(w)), &sum))
            return RaiseException(kExcOv);
        r[rt] = SignExtend32(static_cast<uint32_t>(sum));
        return;
    }
    case 0x09:
        r[rt] = SignExtend32(Low32u(r[rs]) + Low32u(Imm(w)));
        return;   // ADDIU
    case 0x0A:
        r[rt] = static_cast<int64_t>(r[rs]) < static_cast<int64_t>(Imm(w));
        return;
    case 0x0B:
        // SLTIU compares unsigned against the sign-extended immediate, so imm 0xFFFF acts as
        // 0xFFFFFFFFFFFFFFFF.
        r[rt] = r[rs] < Imm(w);
        return;
    case 0x0C:
        // The logical immediates zero-extend their 16 bits, so the upper 48 bits come from rs for
        // ORI and XORI, and are cleared by ANDI.
        r[rt] = r[rs] & (w & 0xFFFF);
        return;
    case 0x0D:
        r[rt] = r[rs] | (w & 0xFFFF);
        return;
    case 0x0E:
        r[rt] = r[rs] ^ (w & 0xFFFF);
        return;
    case 0x0F:
        // Shifting by 16 drops the opcode and registers and leaves the immediate in the upper
        // half. Imm 0x8000 gives 0xFFFFFFFF80000000.
        r[rt] = SignExtend32(w << 16);
        return;   // LUI
    case 0x10:
        ExecCop0(w);
        return;
    case 0x11:                        // COP1
    case 0x13:                        // COP1X
    case 0x31:                        // LWC1
    case 0x35:                        // LDC1
    case 0x39:                        // SWC1
    case 0x3D:                        // SDC1
        RaiseException(kExcCpU, 1);   // no FPU
        return;
    case 0x12:   // COP2
    case 0x32:   // LWC2
    case 0x36:   // LDC2
    case 0x3A:   // SWC2
    case 0x3E:   // SDC2
        RaiseException(kExcCpU, 2);
        return;
    case 0x14:
        BranchLikely(r[rs] == r[rt], target);
        return;
    case 0x15:
        BranchLikely(r[rs] != r[rt], target);
        return;
    case 0x16:
        BranchLikely(static_cast<int64_t>(r[rs]) <= 0, target);
        return;
    case 0x17:
        BranchLikely(static_cast<int64_t>(r[rs]) > 0, target);
        return;
    case 0x1C:
        ExecSpecial2(w);
        return;
    case 0x20: {
        uint8_t v;
        if (Load<kNote>(ea, v))
            r[rt] = static_cast<uint64_t>(static_cast<int8_t>(v));
        return;
    }
    case 0x21: {
        uint16_t v;
        if (Load<kNote>(ea, v))
            r[rt] = static_cast<uint64_t>(static_cast<int16_t>(v));
        return;
    }
    case 0x22: {
        uint64_t v = r[rt];
        // The merged word is sign-extended from bit 31 like LW.
        if (LoadPartial(ea, 4, true, v))
            r[rt] = SignExtend32(v);
        return;
    }   // LWL
    case 0x23: {
        uint32_t v;
        if (Load<kNote>(ea, v))
            r[rt] = SignExtend32(v);
        return;
    }   // LW
    case 0x24: {
        uint8_t v;
        if (Load<kNote>(ea, v))
            r[rt] = v;
        return;
    }
    case 0x25: {
        uint16_t v;
        if (Load<kNote>(ea, v))
            r[rt] = v;
        return;
    }
    case 0x26: {
        uint64_t v = r[rt];
        if (LoadPartial(ea, 4, false, v))
            r[rt] = SignExtend32(v);
        return;
    }   // LWR
    case 0x28:
        Store<kNote, uint8_t>(ea, static_cast<uint8_t>(r[rt]));
        return;
    case 0x29:
        Store<kNote, uint16_t>(ea, static_cast<uint16_t>(r[rt]));
        return;
    case 0x2A:
        StorePartial(ea, 4, true, r[rt]);
        return;   // SWL
    case 0x2B:
        Store<kNote, uint32_t>(ea, Low32u(r[rt]));
        return;   // SW
    case 0x2E:
        StorePartial(ea, 4, false, r[rt]);
        return;   // SWR
    case 0x2F:
        ExecCacheOp(w);
        return;
    case 0x30: {
        uint64_t v;
        if (LoadLinked(ea, 4, v))
            r[rt] = SignExtend32(v);
        return;
    }   // LL
    case 0x33:
        // PREF has no effect here.
        return;   // PREF
    case 0x38:
        StoreConditional<kNote, uint32_t>(ea, rt);
        return;   // SC
    default:
        // Opcodes not handled above go to the doubleword handler, which also raises Reserved
        // Instruction for codes it does not know.
        ExecDoubleword<kNote>(w);
        return;
    }
}

// ---- The run loop

RunResult Machine::Run(uint64_t maxInstructions, RunStart start)
{
    // Per-run state is reset; result_ collects the stop reason and PC.
    result_ = RunResult{};
    stopAfter_ = false;
    // Any start other than kContinue sets skipChecks_, so CheckBeforeInstruction skips breakpoints
    // and hooks until RunChunk finds SlotRunsUnchecked false.
    skipChecks_ = start != RunStart::kContinue;
    skipSlotChecks_ = start == RunStart::kStep || (start == RunStart::kResume && stoppedInSlot_);
    stoppedInSlot_ = false;
    UpdateAttention();
    const uint64_t begin = s_.cycles;
    // The budget is clamped so that begin + budget cannot wrap: begin 10 with maxInstructions ~0
    // gives ~0.
    const uint64_t budgetEnd = begin + std::min<uint64_t>(maxInstructions, ~0ull - begin);
    for (;;) {
        if (AtStopPoint()) {
            if (stopAfter_)
                break;
            if (stopRequest_.exchange(false, std::memory_order_relaxed)) {
                EndRun(StopReason::kForcedStop);
                break;
            }
            if (s_.cycles >= budgetEnd) {
                EndRun(StopReason::kBudget);
                break;
            }
        }
        // A pending delay slot runs even when the budget is used up.
        uint64_t end = AtStopPoint() ? std::min(budgetEnd, s_.cycles + kChunk) : s_.cycles + 1;
        // The chunk also ends at the timer's cycle so that TimerFired runs on time. max keeps at
        // least one instruction, so a timer already due at cycle 50 still lets one instruction run
        // first.
        if (timerCycle_ < end)
            end = std::max(timerCycle_, s_.cycles + 1);
        // Anything that needs attention goes through the fully checked loop; otherwise FastLoop
        // picks which decoded loop to run.
        if (attention_) {
            RunChunk<LoopKind::kChecked>(end);
        } else {
            switch (FastLoop()) {
            case LoopKind::kRecording:
                RunDecoded<LoopKind::kRecording>(end);
                break;
            case LoopKind::kHooked:
                RunDecoded<LoopKind::kHooked>(end);
                break;
            case LoopKind::kBreakpoints:
                RunDecoded<LoopKind::kBreakpoints>(end);
                break;
            default:
                RunDecoded<LoopKind::kFree>(end);
                break;
            }
        }
        // The timer is handled between chunks, after the chunk has reached its cycle.
        if (s_.cycles >= timerCycle_)
            TimerFired();
    }
    // The start-only checks and stop flag end with the run, so the next call begins clean.
    skipChecks_ = false;
    stopAfter_ = false;
    UpdateAttention();
    result_.executed = s_.cycles - begin;
    return result_;
}

// kFree runs until something needs attention; kBreakpoints also matches the
// PC against the breakpoint filter; kChecked does every check and hook and
// notes each data access for the hooks. The free-running loops over decoded
// instructions hand the instructions they do not do to kFree and
// kBreakpoints one at a time, the hooked ones theirs to kChecked.
template <Machine::LoopKind kKind> void Machine::RunChunk(uint64_t end)
{
    constexpr bool kChecked = kKind == LoopKind::kChecked;
    // s_.cycles counts retired instructions, including failed fetches.
    while (s_.cycles < end) {
        if constexpr (kChecked) {
            // CheckBeforeInstruction may take an interrupt, or may stop before a breakpoint or
            // instruction hook.
            if (CheckBeforeInstruction())
                break;
            // Retired reads the exception code and data record, so they are cleared for each
            // instruction.
            exceptionTaken_ = -1;
            hasData_ = false;
        } else {
            // The free loops leave as soon as anything sets attention_, for example StopAfter on
            // BREAK.
            if (attention_)
                break;
            if constexpr (kKind == LoopKind::kBreakpoints) {
                if (BreakpointAt(s_.pc)) [[unlikely]] {
                    StopBefore(StopReason::kBreakpoint, s_.pc);
                    break;
                }
            }
        }
        currentPc_ = s_.pc;
        // inDelaySlot_ tells EnterException whether to point EPC at the branch and set BD.
        inDelaySlot_ = delaySlotNext_;
        delaySlotNext_ = false;
        uint32_t word;
        // On a failed fetch nothing executes and word 0 goes to Retired; the cycle still counts.
        if (Fetch(currentPc_, word)) [[likely]] {
            // pc and nextPc move forward before Execute, so branches see pc as the delay slot and
            // exceptions can overwrite both.
            s_.pc = s_.nextPc;
            s_.nextPc = s_.pc + 4;
            Execute<kChecked>(word);
            // Any write to r0 is undone after each instruction, so the cases never need to test
            // for register 0.
            s_.gpr[0] = 0;
        } else {
            word = 0;
        }
        ++s_.cycles;
        if constexpr (kChecked) {
            Retired(word);
            // Once no unchecked step remains, skipChecks_ is cleared.
            if (skipChecks_ && !SlotRunsUnchecked()) {
                skipChecks_ = false;
                UpdateAttention();   // so that the free loops take over
            }
            if (AtStopPoint()) {
                // A stop requested by a hook takes effect after this instruction.
                if (stopAfter_ || stopRequest_.load(std::memory_order_relaxed))
                    break;
                // Nothing needs the checks any more (the interrupt check found none
                // pending, the resumed instruction is done): back to the free loops.
                if (!attention_)
                    break;
            }
        }
    }
    // The free loops call no Retired, so lastPc_ is brought up to date once, at the end.
    if constexpr (!kChecked)
        lastPc_ = currentPc_;
}

template void Machine::RunChunk<Machine::LoopKind::kFree>(uint64_t end);
template void Machine::RunChunk<Machine::LoopKind::kBreakpoints>(uint64_t end);

bool Machine::CheckBeforeInstruction()
{
    // Interrupts are taken even while skipChecks_ is set, but never between a branch and its delay
    // slot.
    if (interruptCheck_ && !delaySlotNext_)
        TakeInterruptIfPending();
    if (skipChecks_)
        return false;
    uint64_t pc = s_.pc;
    if (!breakpoints_.empty() && BreakpointAt(pc)) {
        StopBefore(StopReason::kBreakpoint, pc);
        return true;
    }
    // A hook returning true stops the run before the instruction, with the PC unchanged.
    if ((hookKinds_ & kHookInstruction) && hooks_->BeforeInstruction(pc, Asid())) {
        StopBefore(StopReason::kInstructionHook, pc);
        return true;
    }
    return false;
}

void Machine::Retired(uint32_t word)
{
    if (hookKinds_ & kHookRetire) {
        RetireInfo info;
        info.pc = currentPc_;
        info.word = word;
        // After a taken branch from the slot at 0x104 to 0x110 this is true. lastPc_ ~0 after
        // BackToBranch makes the next instruction count as non-sequential, because ~0 + 4 wraps to
        // 3.
        info.nonSequential = currentPc_ != lastPc_ + 4;
        info.exception = exceptionTaken_;
        if (hasData_) {
            info.dataAddress = data_.vaddr;
            info.dataValue = data_.value;
            info.dataSize = data_.size;
            info.store = data_.store;
        }
        info.cycle = s_.cycles;
        hooks_->OnRetire(info);
    }
    lastPc_ = currentPc_;
}

void Machine::StopAfter(StopReason reason)
{
    // The first stop reason of a run wins, and later ones only keep the flag set.
    if (!stopAfter_) {
        result_.reason = reason;
        result_.stopPc = currentPc_;
    }
    stopAfter_ = true;
    attention_ = true;
}

void Machine::StopBefore(StopReason reason, uint64_t pc)
{
    result_.reason = reason;
    result_.stopPc = pc;
    stopAfter_ = true;
    attention_ = true;
    // Stopping in front of a delay slot rewinds to its branch so that the pair runs together on
    // resumption.
    if (delaySlotNext_) {
        BackToBranch();
        stoppedInSlot_ = true;
    }
}

// The budget or a stop request ends the run where it may end.
void Machine::EndRun(StopReason reason)
{
    // A pending slot is never left alone, so the run ends at its branch instead.
    if (delaySlotNext_)
        BackToBranch();   // a branch in a delay slot; its slot is checked on resumption
    result_.reason = reason;
    result_.stopPc = s_.pc;
}

// A stop in front of a delay slot moves the PC back to its branch, which
// runs again on resumption; the slot stays the next instruction after it
// (the branch's own address + 4 unless the branch sat in a delay slot).
void Machine::BackToBranch()
{
    // For example, a branch at 0x100 has its slot 0x104 in pc and target 0x200 in nextPc.
    // Afterwards pc is 0x100 and nextPc 0x104, and the branch computes its target again when it
    // reruns.
    s_.nextPc = s_.pc;
    s_.pc = currentPc_;
    delaySlotNext_ = false;
    // ~0 makes Retired report the rerun branch as non-sequential.
    lastPc_ = ~0ull;
}

}   // namespace vr4120
