// DWARF location expressions run as the DWARF stack machine, for the
// places the reader cannot fix at load time: values computed from the
// frame's registers and memory (DW_OP_stack_value), values of their own
// (DW_OP_implicit_value), and addresses the expression works out. Stack
// entries are 32-bit, the target's address size; operands and memory are
// in the target's byte order.
#pragma once

#include <cstdint>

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
    uint32_t word;
    uint32_t size;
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
// Whether the machine takes every operation of the expression.
bool IsEvaluableExpression(const uint8_t* p, uint32_t length);
// Runs one piece's expression (it holds no DW_OP_piece).
ExpressionResult EvaluateExpression(const uint8_t* p, uint32_t length, const ExpressionFrame& frame);
