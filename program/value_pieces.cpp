// A variable whose value lies in pieces (registers, memory and stack
// slots, values its expressions compute, each of its own size): the
// pieces' bytes, in order, are the value's bytes in memory. A scalar is
// read in the target's byte order into a value the record holds (a
// float's or double's as its bits); a piece that cannot be read leaves it
// no value at all. A structure or array is read part by part, and a part
// that lies in a piece with no place has no value. An assignment writes
// the pieces of a scalar.
#include <cstring>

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

// A piece relative to the frame base has no place where the frame base is
// not known.
bool PlaceKnown(const LocationPiece& piece)
{
    return piece.kind != kScopeFrameVariable || piece.baseRegister != 0 || !FrameContext.frameBaseUnknown;
}

// Bytes [from, from + count) of a value of `size` bytes that the
// expression result places, into out: false when they cannot be read.
bool ReadResultBytes(const ExpressionResult& result, uint32_t size, uint32_t from, uint32_t count, uint8_t* out)
{
    uint8_t held[kHeldBytes];
    switch (result.kind) {
    case ExpressionPlace::Memory:
        return ReadFrameBytes(result.word + from, count, out);
    case ExpressionPlace::Register:
        if (size > kRegisterBytes || result.word >= 2 * kFirstFloatRegister)
            return false;
        TargetValueBytes(RegisterValue(result.word), size, held);   // the register's low-order bytes
        break;
    case ExpressionPlace::Value:
        if (size > kRegisterBytes)
            return false;
        TargetValueBytes(result.word, size, held);   // the value's low-order bytes
        break;
    case ExpressionPlace::Implicit:
        if (size > result.size)
            return false;
        std::memcpy(held, result.bytes, size);
        break;
    case ExpressionPlace::None:
        return false;
    }
    std::memcpy(out, held + from, count);
    return true;
}

// Bytes [from, from + count) of the piece in memory order into out: false
// when they cannot be read.
bool ReadPieceBytes(const LocationPiece& piece, uint32_t from, uint32_t count, uint8_t* out)
{
    switch (piece.kind) {
    case kScopeRegisterVariable:
        return ReadResultBytes({ExpressionPlace::Register, piece.value, 0, {}}, piece.size, from, count, out);
    case kScopeAddress:
    case kScopeFrameVariable:
        return PlaceKnown(piece) && ReadFrameBytes(PieceAddress(piece) + from, count, out);
    case kLocationComputed:
        return ReadResultBytes(RunFrameExpression(piece.value), piece.size, from, count, out);
    default:
        return false;   // a piece with no place
    }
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
    if ((piece.kind != kScopeAddress && piece.kind != kScopeFrameVariable) || !PlaceKnown(piece))
        return 1;
    return WriteFrameBytes(PieceAddress(piece), bytes, piece.size);
}

// The number of bytes the pieces of the list make.
uint32_t PiecedSize(NameHandle list)
{
    const LocationPiece* pieces;
    const uint32_t count = LocationPieceList(list, &pieces);
    uint32_t size = 0;
    for (uint32_t i = 0; i < count; ++i)
        size += pieces[i].size;
    return size;
}

}   // namespace

bool ReadPiecedBytes(NameHandle list, uint32_t offset, uint32_t size, uint8_t* bytes)
{
    const LocationPiece* pieces;
    const uint32_t count = LocationPieceList(list, &pieces);
    uint32_t at = 0, done = 0;
    for (uint32_t i = 0; i < count && done < size; ++i) {
        const uint32_t end = at + pieces[i].size, from = offset + done;
        if (from < end) {
            const uint32_t n = end - from < size - done ? end - from : size - done;
            if (!ReadPieceBytes(pieces[i], from - at, n, bytes + done))
                return false;
            done += n;
        }
        at = end;
    }
    return done == size;
}

void LoadPiecedValue(ValueRecord* v, NameHandle list, uint32_t type)
{
    const uint32_t valueClass = ValueClassOf(type), size = TypeSizeBytes(type);
    if (valueClass == kClassAggregate) {
        SetVariablePlace(v, kValuePieces, 0, type, list);
        return;
    }
    uint8_t bytes[kHeldBytes];
    SetVariablePlace(v, kValuePlain, 0, type, 0);
    // A scalar is read whole now: every byte of its size in the pieces.
    if (valueClass == kClassFunction || size > kHeldBytes || PiecedSize(list) != size ||
        !ReadPiecedBytes(list, 0, size, bytes)) {
        v->flags = kValueUnreadable;
        return;
    }
    HoldValue(v, TargetBytesValue(bytes, size), type);
    v->flags |= kValueInPieces;
    v->baseRegister = list;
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
