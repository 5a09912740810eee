// Decoding a word into its slot, and the slots' upkeep. The fields and
// the conditions under which an operation is done inline follow the
// interpreter (interpreter.cpp) case by case; what the free-running loop
// does not do itself stays kInterpret, and so does a result for register
// 0 that is not a plain one: the loop never writes register 0.
#include "platform/zxe4w32/core/decoded_code.h"

#include <sys/mman.h>

#include <cstring>
#include <new>

#include "platform/zxe4w32/core/decode.h"

namespace vr4120 {

namespace {

DecodedOp Op(OpKind kind, uint32_t w, int32_t imm)
{
    DecodedOp op;
    op.kind = kind;
    op.rs = static_cast<uint8_t>(Rs(w));
    op.rt = static_cast<uint8_t>(Rt(w));
    op.rd = static_cast<uint8_t>(Rd(w));
    op.imm = imm;
    return op;
}

int32_t Simm(uint32_t w) { return static_cast<int16_t>(w); }
int32_t BranchOffset(uint32_t w) { return Simm(w) * 4; }

// A result that goes to register 0 and nothing else: no operation.
DecodedOp Pure(OpKind kind, uint32_t w, unsigned dest, int32_t imm) { return Op(dest ? kind : OpKind::kNop, w, imm); }

// An operation that may take an exception or load: the interpreter does
// it when its result goes to register 0, which the loop never writes.
DecodedOp Dest(OpKind kind, uint32_t w, unsigned dest, int32_t imm)
{
    return Op(dest ? kind : OpKind::kInterpret, w, imm);
}

DecodedOp Special(uint32_t w)
{
    const unsigned rs = Rs(w), rd = Rd(w), sa = Sa(w);
    const int32_t shift = static_cast<int32_t>(sa);
    switch (w & 63) {
    case 0x00:
        return Pure(OpKind::kSll, w, rd, shift);
    case 0x02:
        return (rs & 1) ? Op(OpKind::kInterpret, w, 0) : Pure(OpKind::kSrl, w, rd, shift);
    case 0x03:
        return Pure(OpKind::kSra, w, rd, shift);
    case 0x04:
        return Pure(OpKind::kSllv, w, rd, 0);
    case 0x06:
        return (sa & 1) ? Op(OpKind::kInterpret, w, 0) : Pure(OpKind::kSrlv, w, rd, 0);
    case 0x07:
        return Pure(OpKind::kSrav, w, rd, 0);
    case 0x08:
        return Op(OpKind::kJr, w, 0);
    case 0x09:
        return Dest(OpKind::kJalr, w, rd, 0);
    case 0x0A:
        return Pure(OpKind::kMovz, w, rd, 0);
    case 0x0B:
        return Pure(OpKind::kMovn, w, rd, 0);
    case 0x0F:
        return Op(OpKind::kNop, w, 0);   // SYNC
    case 0x10:
        return Pure(OpKind::kMfhi, w, rd, 0);
    case 0x11:
        return Op(OpKind::kMthi, w, 0);
    case 0x12:
        return Pure(OpKind::kMflo, w, rd, 0);
    case 0x13:
        return Op(OpKind::kMtlo, w, 0);
    case 0x18:
        return Op(sa ? OpKind::kInterpret : OpKind::kMult, w, 0);   // sa: the VR multiplies
    case 0x19:
        return Op(sa ? OpKind::kInterpret : OpKind::kMultu, w, 0);
    case 0x20:
        return Dest(OpKind::kAdd, w, rd, 0);
    case 0x21:
        return Pure(OpKind::kAddu, w, rd, 0);
    case 0x22:
        return Dest(OpKind::kSub, w, rd, 0);
    case 0x23:
        return Pure(OpKind::kSubu, w, rd, 0);
    case 0x24:
        return Pure(OpKind::kAnd, w, rd, 0);
    case 0x25:
        return Pure(OpKind::kOr, w, rd, 0);
    case 0x26:
        return Pure(OpKind::kXor, w, rd, 0);
    case 0x27:
        return Pure(OpKind::kNor, w, rd, 0);
    case 0x2A:
        return Pure(OpKind::kSlt, w, rd, 0);
    case 0x2B:
        return Pure(OpKind::kSltu, w, rd, 0);
    // The doubleword forms check the mode when they run.
    case 0x14:
        return Dest(OpKind::kDsllv, w, rd, 0);
    case 0x16:
        return Dest((sa & 1) ? OpKind::kInterpret : OpKind::kDsrlv, w, rd, 0);
    case 0x17:
        return Dest(OpKind::kDsrav, w, rd, 0);
    case 0x2D:
        return Dest(OpKind::kDaddu, w, rd, 0);
    case 0x2F:
        return Dest(OpKind::kDsubu, w, rd, 0);
    case 0x38:
        return Dest(OpKind::kDsll, w, rd, shift);
    case 0x3A:
        return Dest((rs & 1) ? OpKind::kInterpret : OpKind::kDsrl, w, rd, shift);
    case 0x3B:
        return Dest(OpKind::kDsra, w, rd, shift);
    case 0x3C:
        return Dest(OpKind::kDsll32, w, rd, shift + 32);
    case 0x3E:
        return Dest((rs & 1) ? OpKind::kInterpret : OpKind::kDsrl32, w, rd, shift + 32);
    case 0x3F:
        return Dest(OpKind::kDsra32, w, rd, shift + 32);
    default:
        return Op(OpKind::kInterpret, w, 0);
    }
}

DecodedOp Regimm(uint32_t w)
{
    switch (Rt(w)) {
    case 0x00:
        return Op(OpKind::kBltz, w, BranchOffset(w));
    case 0x01:
        return Op(OpKind::kBgez, w, BranchOffset(w));
    case 0x02:
        return Op(OpKind::kBltzl, w, BranchOffset(w));
    case 0x03:
        return Op(OpKind::kBgezl, w, BranchOffset(w));
    case 0x10:
        return Op(OpKind::kBltzal, w, BranchOffset(w));
    case 0x11:
        return Op(OpKind::kBgezal, w, BranchOffset(w));
    default:
        return Op(OpKind::kInterpret, w, 0);
    }
}

}   // namespace

DecodedOp DecodeOp(uint32_t w)
{
    const unsigned rt = Rt(w);
    switch (w >> 26) {
    case 0x00:
        return Special(w);
    case 0x01:
        return Regimm(w);
    case 0x02:
        return Op(OpKind::kJ, w, static_cast<int32_t>((w & 0x03FFFFFF) << 2));
    case 0x03:
        return Op(OpKind::kJal, w, static_cast<int32_t>((w & 0x03FFFFFF) << 2));
    case 0x04:
        return Op(OpKind::kBeq, w, BranchOffset(w));
    case 0x05:
        return Op(OpKind::kBne, w, BranchOffset(w));
    case 0x06:
        return Op(OpKind::kBlez, w, BranchOffset(w));
    case 0x07:
        return Op(OpKind::kBgtz, w, BranchOffset(w));
    case 0x08:
        return Dest(OpKind::kAddi, w, rt, Simm(w));
    case 0x09:
        return Pure(OpKind::kAddiu, w, rt, Simm(w));
    case 0x0A:
        return Pure(OpKind::kSlti, w, rt, Simm(w));
    case 0x0B:
        return Pure(OpKind::kSltiu, w, rt, Simm(w));
    case 0x0C:
        return Pure(OpKind::kAndi, w, rt, static_cast<int32_t>(w & 0xFFFF));
    case 0x0D:
        return Pure(OpKind::kOri, w, rt, static_cast<int32_t>(w & 0xFFFF));
    case 0x0E:
        return Pure(OpKind::kXori, w, rt, static_cast<int32_t>(w & 0xFFFF));
    case 0x0F:
        return Pure(OpKind::kLui, w, rt, static_cast<int32_t>(w << 16));
    case 0x14:
        return Op(OpKind::kBeql, w, BranchOffset(w));
    case 0x15:
        return Op(OpKind::kBnel, w, BranchOffset(w));
    case 0x16:
        return Op(OpKind::kBlezl, w, BranchOffset(w));
    case 0x17:
        return Op(OpKind::kBgtzl, w, BranchOffset(w));
    case 0x19:
        return Dest(OpKind::kDaddiu, w, rt, Simm(w));
    case 0x20:
        return Dest(OpKind::kLb, w, rt, Simm(w));
    case 0x21:
        return Dest(OpKind::kLh, w, rt, Simm(w));
    case 0x23:
        return Dest(OpKind::kLw, w, rt, Simm(w));
    case 0x24:
        return Dest(OpKind::kLbu, w, rt, Simm(w));
    case 0x25:
        return Dest(OpKind::kLhu, w, rt, Simm(w));
    case 0x27:
        return Dest(OpKind::kLwu, w, rt, Simm(w));
    case 0x28:
        return Op(OpKind::kSb, w, Simm(w));
    case 0x29:
        return Op(OpKind::kSh, w, Simm(w));
    case 0x2B:
        return Op(OpKind::kSw, w, Simm(w));
    case 0x33:
        return Op(OpKind::kNop, w, 0);   // PREF
    case 0x37:
        return Dest(OpKind::kLd, w, rt, Simm(w));
    case 0x3F:
        return Op(OpKind::kSd, w, Simm(w));
    default:
        return Op(OpKind::kInterpret, w, 0);
    }
}

void DecodedSlotsUnmap::operator()(DecodedOp* p) const { munmap(p, bytes); }

void DecodedCode::Attach(uint64_t size)
{
    pages_ = (size + (1u << kPageShift) - 1) >> kPageShift;
    const uint64_t bytes = (pages_ << (kPageShift - 2)) * sizeof(DecodedOp);
    marks_ = std::make_unique<uint8_t[]>(pages_);
    ops_.reset();
    if (bytes == 0)
        return;
    void* slots = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (slots == MAP_FAILED)
        throw std::bad_alloc();
    ops_ = std::unique_ptr<DecodedOp[], DecodedSlotsUnmap>(static_cast<DecodedOp*>(slots), DecodedSlotsUnmap{bytes});
}

void DecodedCode::Forget(uint64_t paddr, uint64_t size)
{
    for (uint64_t word = paddr >> 2; word <= (paddr + size - 1) >> 2; ++word)
        ops_[word] = DecodedOp{};
}

void DecodedCode::ForgetAll()
{
    constexpr uint64_t kSlotsPerPage = 1u << (kPageShift - 2);
    for (uint64_t page = 0; page < pages_; ++page) {
        if (!marks_[page])
            continue;
        std::memset(static_cast<void*>(ops_.get() + page * kSlotsPerPage), 0, kSlotsPerPage * sizeof(DecodedOp));
        marks_[page] = 0;
    }
}

}   // namespace vr4120
