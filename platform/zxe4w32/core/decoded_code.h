// Instructions decoded once and kept beside RAM, one slot per word, for the
// free-running loop (run_decoded.cpp). A slot holds the operation and its
// fields; a zero slot is not decoded yet. Every write into RAM clears the
// slots of the words it touches, so a slot never outlives its word.
#pragma once

#include <cstdint>
#include <memory>

namespace vr4120 {

// The operations the free-running loop does itself. Everything else is
// kInterpret: the interpreter runs it, with all its checks and exceptions.
// The list keeps its hand-made rows (clang-format would re-indent it).
// clang-format off
#define VR4120_DECODED_KINDS(X)                                                              \
  X(Undecoded) X(Interpret) X(Nop)                                                           \
  X(Sll) X(Srl) X(Sra) X(Sllv) X(Srlv) X(Srav) X(Jr) X(Jalr) X(Movz) X(Movn)                 \
  X(Mfhi) X(Mthi) X(Mflo) X(Mtlo) X(Mult) X(Multu) X(Add) X(Addu) X(Sub) X(Subu)             \
  X(And) X(Or) X(Xor) X(Nor) X(Slt) X(Sltu)                                                  \
  X(Dsllv) X(Dsrlv) X(Dsrav) X(Daddu) X(Dsubu) X(Dsll) X(Dsrl) X(Dsra) X(Dsll32) X(Dsrl32)   \
  X(Dsra32)                                                                                  \
  X(Bltz) X(Bgez) X(Bltzl) X(Bgezl) X(Bltzal) X(Bgezal)                                      \
  X(J) X(Jal) X(Beq) X(Bne) X(Blez) X(Bgtz) X(Beql) X(Bnel) X(Blezl) X(Bgtzl)                \
  X(Addi) X(Addiu) X(Slti) X(Sltiu) X(Andi) X(Ori) X(Xori) X(Lui) X(Daddiu)                  \
  X(Lb) X(Lh) X(Lw) X(Lbu) X(Lhu) X(Lwu) X(Ld) X(Sb) X(Sh) X(Sw) X(Sd)
// clang-format on

enum class OpKind : uint8_t {
#define VR4120_KIND_ENUM(name) k##name,
    VR4120_DECODED_KINDS(VR4120_KIND_ENUM)
#undef VR4120_KIND_ENUM
};

// One decoded word. `imm` is what the operation uses: the sign- or
// zero-extended immediate, the shift amount, a branch's byte offset, a
// jump's target bits, LUI's value.
struct DecodedOp {
    OpKind kind = OpKind::kUndecoded;
    uint8_t rs = 0, rt = 0, rd = 0;
    int32_t imm = 0;
};

DecodedOp DecodeOp(uint32_t word);

struct DecodedSlotsUnmap {
    uint64_t bytes = 0;
    void operator()(DecodedOp* p) const;
};

class DecodedCode {
public:
    DecodedCode() = default;
    DecodedCode(const DecodedCode&) = delete;
    DecodedCode& operator=(const DecodedCode&) = delete;
    static constexpr unsigned kPageShift = 12;   // granule of the code marks

    // RAM of `size` bytes: every slot empty.
    void Attach(uint64_t size);
    // The slots from physical address `paddr` (a word in RAM) on.
    DecodedOp* At(uint64_t paddr) { return ops_.get() + (paddr >> 2); }
    // The word at `paddr` was decoded into its slot.
    void NoteDecoded(uint64_t paddr) { marks_[paddr >> kPageShift] = 1; }
    // RAM bytes [paddr, paddr + size) were written: 1 to 8 bytes within one
    // aligned doubleword, as every store and debugger write comes.
    void Written(uint64_t paddr, uint64_t size)
    {
        if (marks_[paddr >> kPageShift] | marks_[(paddr + size - 1) >> kPageShift]) [[unlikely]]
            Forget(paddr, size);
    }
    // Every slot empty (the byte order changed).
    void ForgetAll();

private:
    void Forget(uint64_t paddr, uint64_t size);
    // Mapped, not allocated: the slots of RAM that never holds code are
    // never touched, and a new machine costs no clearing.
    std::unique_ptr<DecodedOp[], DecodedSlotsUnmap> ops_;
    std::unique_ptr<uint8_t[]> marks_;   // a page has decoded slots
    uint64_t pages_ = 0;
};

}   // namespace vr4120
