// A variable whose value lies in pieces (registers, memory and stack
// slots, each of its own size): the pieces' bytes, in order, are the
// value's bytes in memory, read in the target's byte order into a value
// the record holds (a float's or double's as its bits). A piece that
// cannot be read leaves no value at all. An assignment writes the pieces.
#include "program/evaluator.h"
#include "program/frame_context.h"
#include "program/location_lists.h"
#include "program/scopes.h"
#include "program/types.h"
#include "program/value_format.h"
#include "program/value_internal.h"
#include "program/variable_lines.h"
#include "target/memory_layer.h"
#include "target/registers.h"

namespace {

constexpr unsigned kHeldBytes = 8;
constexpr unsigned kRegisterBytes = 4;

// A register's value as the frame sees it (a floating-point register's
// low word from 32 on).
uint32_t RegisterValue(uint32_t n)
{
    if (n < kFirstFloatRegister)
        return FrameContext.registers[n];
    return RegisterCache.fgr[(n - kFirstFloatRegister) & 31][0];
}

// Where a piece in memory or in the frame lies.
uint32_t PieceAddress(const LocationPiece& piece)
{
    const ScopeRecord place{piece.kind, piece.value, 0, 0, 0, 0, piece.baseRegister};
    uint32_t unused = 0;
    uint16_t isRegister = 0;
    return VariableLocation(&place, &unused, &isRegister);
}

// The piece's bytes in memory order into out: false when it cannot be read.
bool ReadPiece(const LocationPiece& piece, uint8_t* out)
{
    if (piece.kind == kScopeRegisterVariable) {
        if (piece.size > kRegisterBytes || piece.value >= 2 * kFirstFloatRegister)
            return false;
        // The register's low-order bytes.
        TargetValueBytes(RegisterValue(piece.value), piece.size, out);
        return true;
    }
    if (piece.kind != kScopeAddress && piece.kind != kScopeFrameVariable)
        return false;
    return ReadFrameBytes(PieceAddress(piece), piece.size, out);
}

// The piece's bytes in memory order from bytes: a register's low-order
// bytes, its others kept. 1 when it cannot be written.
int WritePiece(const LocationPiece& piece, const uint8_t* bytes)
{
    if (piece.kind == kScopeRegisterVariable) {
        if (piece.size > kRegisterBytes || piece.value >= 2 * kFirstFloatRegister)
            return 1;
        const uint32_t mask = piece.size == kRegisterBytes ? 0xFFFFFFFF : (1u << 8 * piece.size) - 1;
        const uint32_t word =
            (RegisterValue(piece.value) & ~mask) | static_cast<uint32_t>(TargetBytesValue(bytes, piece.size));
        if (piece.value < kFirstFloatRegister)
            return WriteRegister(piece.value, word, kRegisterBytes);
        RegisterCache.fgr[(piece.value - kFirstFloatRegister) & 31][0] = word;
        return 0;
    }
    if (piece.kind != kScopeAddress && piece.kind != kScopeFrameVariable)
        return 1;
    return WriteFrameBytes(PieceAddress(piece), bytes, piece.size);
}

// The value's bytes: false when a piece cannot be read, or the pieces do
// not make a whole scalar of the type's size.
bool ReadPieces(NameHandle list, uint32_t type, uint8_t* bytes)
{
    const uint32_t valueClass = ValueClassOf(type);
    if (valueClass == kClassAggregate || valueClass == kClassFunction)
        return false;
    const LocationPiece* pieces;
    const uint32_t count = LocationPieceList(list, &pieces);
    uint32_t size = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (pieces[i].size > kHeldBytes - size || !ReadPiece(pieces[i], bytes + size))
            return false;
        size += pieces[i].size;
    }
    return count > 0 && size == TypeSizeBytes(type);
}

}   // namespace

void LoadPiecedValue(ValueRecord* v, NameHandle list, uint32_t type)
{
    uint8_t bytes[kHeldBytes];
    SetVariablePlace(v, kValuePlain, 0, type, 0);
    if (!ReadPieces(list, type, bytes)) {
        v->flags = kValueUnreadable;
        return;
    }
    const uint64_t value = TargetBytesValue(bytes, TypeSizeBytes(type));
    v->flags = (IsRealType(type) ? kRealBitsHeld : kValueHeld) | kValueInPieces;
    v->baseRegister = list;
    v->value = static_cast<uint32_t>(value);
    v->high = static_cast<uint32_t>(value >> 32);
}

int WritePieces(NameHandle list, uint64_t value, unsigned size)
{
    uint8_t bytes[kHeldBytes];
    TargetValueBytes(value, size < kHeldBytes ? size : kHeldBytes, bytes);
    const LocationPiece* pieces;
    const uint32_t count = LocationPieceList(list, &pieces);
    uint32_t at = 0;
    int failed = 0;
    for (uint32_t i = 0; i < count && !failed; ++i) {
        failed = pieces[i].size > size - at ? 1 : WritePiece(pieces[i], bytes + at);
        at += pieces[i].size;
    }
    return failed || at != size;
}
