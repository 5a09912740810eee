// Reading a function's prologue and epilogue from target memory: the stack
// adjustment (addiu or daddiu sp,sp,-n), the register saves (sw or sd
// through sp) wherever they stand in the prologue, and whether the frame is
// already given back at a pc in the epilogue.
#include "program/prologue.h"

#include "target/memory_layer.h"
#include "target/registers.h"

namespace {

constexpr unsigned kPrologueWords = 32;
constexpr unsigned kEpilogueWords = 8;
constexpr uint32_t kJrRa = 0x03E00008;

uint32_t Opcode(uint32_t w) { return w >> 26; }
uint32_t Rs(uint32_t w) { return (w >> 21) & 31; }
uint32_t Rt(uint32_t w) { return (w >> 16) & 31; }
int32_t Immediate(uint32_t w) { return static_cast<int16_t>(w & 0xFFFF); }

// addiu or daddiu sp,sp,imm: true with the immediate.
bool IsStackAdjust(uint32_t w, int32_t* imm)
{
    const uint32_t op = Opcode(w);
    if ((op != 0x09 && op != 0x19) || Rs(w) != kSp || Rt(w) != kSp)
        return false;
    *imm = Immediate(w);
    return true;
}

// sw (0x2B) or sd (0x3F) of a register through sp.
bool IsStackSave(uint32_t w, bool* wide)
{
    const uint32_t op = Opcode(w);
    *wide = op == 0x3F;
    return (op == 0x2B || op == 0x3F) && Rs(w) == kSp;
}

// Jumps and branches end a prologue.
bool IsControlTransfer(uint32_t w)
{
    const uint32_t op = Opcode(w);
    if (op == 0)
        return (w & 0x3F) == 0x08 || (w & 0x3F) == 0x09;   // jr, jalr
    return op == 1 || (op >= 2 && op <= 7) || (op >= 0x14 && op <= 0x17);
}

// At pc, has the epilogue already given the frame back? Looking ahead to
// the function's jr ra: when no positive stack adjustment comes before it
// or in its delay slot, the frame is gone and ra holds the return address.
bool FrameReleased(uint32_t pc)
{
    int32_t imm;
    if (ReadTargetWord(pc - 4) == kJrRa)   // pc is the return's delay slot
        return !(IsStackAdjust(ReadTargetWord(pc), &imm) && imm > 0);
    for (unsigned i = 0; i < kEpilogueWords; ++i) {
        const uint32_t w = ReadTargetWord(pc + 4 * i);
        if (IsStackAdjust(w, &imm))
            return imm < 0;   // a positive one gives the frame back later
        if (w == kJrRa) {
            const uint32_t slot = ReadTargetWord(pc + 4 * i + 4);
            return !(IsStackAdjust(slot, &imm) && imm > 0);
        }
        if (IsControlTransfer(w))
            return false;
    }
    return false;
}

}  // namespace

void AnalyzePrologue(uint32_t start, uint32_t pc, PrologueFacts* facts)
{
    *facts = PrologueFacts{};
    uint32_t held = 0;
    for (unsigned i = 0; i < kPrologueWords; ++i) {
        const uint32_t address = start + 4 * i;
        const uint32_t w = ReadTargetWord(address);
        int32_t imm;
        bool wide;
        const bool executed = address < pc;
        if (IsStackAdjust(w, &imm)) {
            if (imm >= 0 || facts->adjustment != 0)
                break;
            facts->adjustment = imm;
            if (executed)
                held = static_cast<uint32_t>(-imm);
        } else if (IsStackSave(w, &wide)) {
            if (executed && facts->saveOffsets[Rt(w)] == 0) {
                facts->saveOffsets[Rt(w)] = static_cast<uint32_t>(Immediate(w)) + 1;
                facts->wideSaves[Rt(w)] = wide;
            }
        } else if (IsControlTransfer(w)) {
            break;
        }
    }
    if (held != 0 && FrameReleased(pc)) {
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
