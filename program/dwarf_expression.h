// DWARF location expressions run as the DWARF stack machine, for the
// places the reader cannot fix at load time: values computed from the
// frame's registers and memory (DW_OP_stack_value), values of their own
// (DW_OP_implicit_value), and addresses the expression works out. Stack
// entries are 32-bit, the target's address size; operands and memory are
// in the target's byte order.
#pragma once

#include <cstdint>

#include "program/name_pool.h"

// DWARF location operations (DW_OP_*) by their codes.
namespace dwarf_op {
constexpr uint8_t kAddr = 0x03, kDeref = 0x06, kConst1u = 0x08, kConst1s = 0x09, kConst2u = 0x0A, kConst2s = 0x0B;
constexpr uint8_t kConst4u = 0x0C, kConst4s = 0x0D, kConst8u = 0x0E, kConst8s = 0x0F, kConstu = 0x10, kConsts = 0x11;
constexpr uint8_t kDup = 0x12, kDrop = 0x13, kOver = 0x14, kPick = 0x15, kSwap = 0x16, kRot = 0x17;
constexpr uint8_t kAbs = 0x19, kAnd = 0x1A, kDiv = 0x1B, kMinus = 0x1C, kMod = 0x1D, kMul = 0x1E, kNeg = 0x1F;
constexpr uint8_t kNot = 0x20, kOr = 0x21, kPlus = 0x22, kPlusUconst = 0x23, kShl = 0x24, kShr = 0x25;
constexpr uint8_t kShra = 0x26, kXor = 0x27, kBra = 0x28, kEq = 0x29, kGe = 0x2A, kGt = 0x2B, kLe = 0x2C;
constexpr uint8_t kLt = 0x2D, kNe = 0x2E, kSkip = 0x2F, kLit0 = 0x30, kLit31 = 0x4F, kReg0 = 0x50, kReg31 = 0x6F;
constexpr uint8_t kBreg0 = 0x70, kBreg31 = 0x8F, kRegx = 0x90, kFbreg = 0x91, kBregx = 0x92, kDerefSize = 0x94;
constexpr uint8_t kPiece = 0x93, kNop = 0x96, kCallFrameCfa = 0x9C, kImplicitValue = 0x9E, kStackValue = 0x9F;
}   // namespace dwarf_op

// What an expression makes of a value's place.
enum class ExpressionPlace : uint8_t {
    None,       // no place: an operation the machine does not take, or a fault
    Memory,     // target memory at `word`
    Register,   // register `word` (32 up: floating-point)
    Value,      // the value is `word` itself
    Implicit,   // the value is `bytes`, `size` of them in memory order
};

constexpr uint32_t kImplicitBytes = 8;

struct ExpressionResult {
    ExpressionPlace kind;
    uint32_t word;   // the address, register number or value
    uint32_t size;   // Implicit: the number of bytes
    uint8_t bytes[kImplicitBytes];
};

// The frame an expression runs in.
struct ExpressionFrame {
    const uint32_t* registers;   // the frame's 32 general registers
    bool frameBaseKnown;         // DW_OP_fbreg: no place without it
    uint32_t frameBase;
    bool cfaKnown;   // DW_OP_call_frame_cfa: no place without it
    uint32_t cfa;
    bool littleEndian;
    // DW_OP_deref: `size` (1 to 4) bytes at address as a number; false
    // when they cannot be read.
    bool (*readMemory)(uint32_t address, unsigned size, uint32_t* value);
};

// The end of the operation at p (after its operands): null when the
// machine does not take it or its operands run past end.
const uint8_t* SkipExpressionOperation(const uint8_t* p, const uint8_t* end);
// Runs one piece's expression (it holds no DW_OP_piece).
ExpressionResult EvaluateExpression(const uint8_t* p, uint32_t length, const ExpressionFrame& frame);
// Runs the expression the reader kept (a name-pool entry of its bytes): no
// place when the entry is gone.
ExpressionResult EvaluateStoredExpression(NameHandle expression, const ExpressionFrame& frame);
