// Reading a function's prologue and epilogue from target memory: the stack
// adjustment (addiu or daddiu sp,sp,-n), the register saves (sw or sd
// through sp) wherever they stand in the prologue, and whether the frame is
// already given back at a pc in the epilogue.
#include "program/prologue.h"

#include "program/mips_encoding.h"
#include "target/memory_layer.h"
#include "target/registers.h"

namespace {

constexpr unsigned kPrologueWords = 32;
constexpr unsigned kEpilogueWords = 8;
constexpr uint32_t kNoBranch = 0xFFFFFFFF;
using mips::Imm16;
using mips::kJrRa;
using mips::Opcode;
using mips::Rs;
using mips::Rt;

// addiu or daddiu sp,sp,imm: true with the immediate.
bool IsStackAdjust(uint32_t w, int32_t* imm)
{
    const uint32_t op = Opcode(w);
    if ((op != mips::kOpAddiu && op != mips::kOpDaddiu) || Rs(w) != kSp || Rt(w) != kSp)
        return false;
    *imm = Imm16(w);
    return true;
}

// sw or sd of a register through sp.
bool IsStackSave(uint32_t w, bool* wide)
{
    const uint32_t op = Opcode(w);
    *wide = op == mips::kOpSd;
    return (op == mips::kOpSw || op == mips::kOpSd) && Rs(w) == kSp;
}

// Jumps and branches end a prologue.
bool IsControlTransfer(uint32_t w)
{
    const uint32_t op = Opcode(w);
    if (op == mips::kOpSpecial)
        return mips::Funct(w) == mips::kFunctJr || mips::Funct(w) == mips::kFunctJalr;
    return (op >= mips::kOpRegimm && op <= mips::kOpBgtz) || (op >= mips::kOpBeql && op <= mips::kOpBgtzl);
}

// A branch that may fall through and does not link (beq, bne, blez, bgtz,
// bltz, bgez and their likely forms), to an address past its delay slot.
bool IsForwardBranch(uint32_t w, uint32_t address, uint32_t* target)
{
    const uint32_t op = Opcode(w);
    constexpr uint32_t kLastRegimmBranch = 3;   // bgezl; the linking ones come later
    const bool branch = (op >= mips::kOpBeq && op <= mips::kOpBgtz) || (op >= mips::kOpBeql && op <= mips::kOpBgtzl) ||
        (op == mips::kOpRegimm && Rt(w) <= kLastRegimmBranch);
    *target = mips::BranchTarget(w, address);
    return branch && *target > address + mips::kDelaySlotOffset;
}

// At pc, has the epilogue already given the frame back? Looking ahead to
// the function's jr ra: when no positive stack adjustment comes before it
// or in its delay slot, the frame is gone and ra holds the return address.
bool FrameReleased(uint32_t pc)
{
    int32_t imm;
    if (ReadTargetWord(pc - mips::kDelaySlotOffset) == kJrRa)   // pc is the return's delay slot
        return !(IsStackAdjust(ReadTargetWord(pc), &imm) && imm > 0);
    for (unsigned i = 0; i < kEpilogueWords; ++i) {
        const uint32_t w = ReadTargetWord(pc + 4 * i);
        if (IsStackAdjust(w, &imm))
            return imm < 0;   // a positive one gives the frame back later
        if (w == kJrRa) {
            const uint32_t slot = ReadTargetWord(pc + 4 * i + mips::kDelaySlotOffset);
            return !(IsStackAdjust(slot, &imm) && imm > 0);
        }
        if (IsControlTransfer(w))
            return false;
    }
    return false;
}

}   // namespace

void AnalyzePrologue(uint32_t start, uint32_t pc, PrologueFacts* facts)
{
    *facts = PrologueFacts{};
    uint32_t held = 0;
    // A function may test its arguments before it makes its frame: the
    // reading goes on through forward branches and, where the fall-through
    // ends without a frame, at the nearest of their targets.
    uint32_t branchTarget = kNoBranch;
    uint32_t address = start;
    for (unsigned i = 0; i < kPrologueWords; ++i, address += 4) {
        const uint32_t w = ReadTargetWord(address);
        int32_t imm;
        bool wide;
        uint32_t target;
        const bool executed = address < pc;
        if (IsStackAdjust(w, &imm)) {
            if (imm >= 0 || facts->adjustment != 0)
                break;
            facts->adjustment = imm;
            if (executed)
                held = static_cast<uint32_t>(-imm);
        } else if (IsStackSave(w, &wide)) {
            if (executed && facts->saveOffsets[Rt(w)] == 0) {
                facts->saveOffsets[Rt(w)] = static_cast<uint32_t>(Imm16(w)) + 1;
                facts->wideSaves[Rt(w)] = wide;
            }
        } else if (facts->adjustment == 0 && IsForwardBranch(w, address, &target)) {
            if (target < branchTarget)
                branchTarget = target;
        } else if (IsControlTransfer(w)) {
            if (facts->adjustment != 0 || branchTarget == kNoBranch || branchTarget <= address)
                break;
            address = branchTarget - 4;
            branchTarget = kNoBranch;
        }
    }
    // A pc inside an instruction is a caller's, within its call: its frame
    // is held while the call runs, whatever code follows the call.
    if (held != 0 && pc % 4 == 0 && FrameReleased(pc)) {
        held = 0;
        for (uint32_t& offset : facts->saveOffsets)
            offset = 0;
    }
    facts->frameSize = held;
    facts->raSaved = facts->saveOffsets[kRa] != 0;
    facts->raOffset = facts->raSaved ? static_cast<int32_t>(facts->saveOffsets[kRa] - 1) : 0;
}

uint32_t SavedWordAddress(const PrologueFacts& facts, uint32_t frameSp, unsigned r)
{
    const uint32_t slot = frameSp + facts.saveOffsets[r] - 1;
    // A doubleword save keeps the low word second on a big-endian target.
    return facts.wideSaves[r] && !TargetLittleEndian ? slot + 4 : slot;
}
