// Storing a value into a variable of the target: memory in the target's
// byte order, bit fields inside their word, register variables in the
// frame's save slot or the register cache (a pair for 8 bytes), float and
// double variables in memory or the register file their register names,
// values read from pieces into their pieces.
#include <cstring>

#include "engine/memory_display.h"
#include "program/backtrace.h"
#include "program/frame_context.h"
#include "program/value_internal.h"
#include "target/memory_layer.h"
#include "target/registers.h"

namespace {

constexpr uint32_t kStatusFr = 0x04000000;

struct Width {
    unsigned bytes;
    bool isSigned;
};

// The width of an assignable class; 0 bytes for the others.
Width AssignWidth(const ValueRecord* v)
{
    const uint32_t c = ValueClassOf(v->type);
    switch (c) {
    case 2:
        return {1, true};
    case 3:
    case 8:
        return {1, false};
    case 4:
        return {2, true};
    case 10:
        return {2, false};
    case 6:
        return {4, true};
    case 12:
    case kClassPointer:
    case kClassCharPointer:
        return {4, false};
    case kClass64:
        return {8, true};
    case kClassUnsigned64:
        return {8, false};
    case kClassEnum: {
        const unsigned size = TypeSizeBytes(v->type);
        return {size, true};
    }
    default:
        return {0, false};
    }
}

int WriteMemory(uint32_t address, uint64_t value, unsigned bytes)
{
    if (TouchesArgumentRegisters(address, bytes)) {
        uint8_t inOrder[8];
        TargetValueBytes(value, bytes, inOrder);
        return WriteFrameBytes(address, inOrder, bytes);
    }
    switch (bytes) {
    case 1:
        return WriteTargetByte(address, static_cast<uint8_t>(value));
    case 2:
        return WriteTargetHalf(address, static_cast<uint16_t>(value));
    case 4:
        return WriteTargetWord(address, static_cast<uint32_t>(value));
    default: {
        const auto high = static_cast<uint32_t>(value >> 32), low = static_cast<uint32_t>(value);
        return WriteTargetWord(address, TargetLittleEndian ? low : high) |
            WriteTargetWord(address + 4, TargetLittleEndian ? high : low);
    }
    }
}

// A bit field: the field's bits replaced inside its word.
int WriteBitField(uint32_t address, uint32_t extra, uint64_t value, bool isSigned, uint64_t* stored)
{
    const unsigned width = (extra >> 8) & 0xFF ? (extra >> 8) & 0xFF : 32, offset = extra & 0xFF;
    const uint32_t mask = width >= 32 ? 0xFFFFFFFF : (1u << width) - 1;
    const uint32_t field = static_cast<uint32_t>(value) & mask;
    uint32_t word;
    if (!ReadFieldWord(address, &word))
        return 1;   // its other bits are not known
    word = (word & ~(mask << offset)) | (field << offset);
    uint8_t bytes[4];
    ValueToTargetBytes(word, 4, bytes);
    const int failed = WriteFrameBytes(address, bytes, 4);
    *stored = ExtendBits(field, width, isSigned);
    return failed;
}

void StoreFloatRegister(uint32_t n, double value, bool isDouble)
{
    auto& f = RegisterCache.fgr;
    n &= 31;
    if (!isDouble) {
        const auto single = static_cast<float>(value);
        std::memcpy(&f[n][0], &single, sizeof single);
        return;
    }
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if (RegisterCache.cp0[12] & kStatusFr) {
        f[n][0] = static_cast<uint32_t>(bits);
        f[n][1] = static_cast<uint32_t>(bits >> 32);
    } else {
        f[n & ~1u][0] = static_cast<uint32_t>(bits);
        f[n | 1][0] = static_cast<uint32_t>(bits >> 32);
    }
}

}   // namespace

// A register variable: into the slot where an inner frame saved the
// register (bytes and halfwords at the slot's low-order end), else into the
// register cache, which reaches the target before the next run.
int WriteRegister(uint32_t r, uint64_t value, unsigned bytes)
{
    if (bytes == 8) {
        // A pair: the high word in the first register of a big-endian
        // target.
        const auto high = static_cast<uint32_t>(value >> 32), low = static_cast<uint32_t>(value);
        return WriteRegister(r, TargetLittleEndian ? low : high, 4) |
            WriteRegister(r + 1, TargetLittleEndian ? high : low, 4);
    }
    if (r >= 32 || bytes > 4)
        return 1;
    if (const uint32_t slot = UnwindState.saveSlots[r]) {
        const uint32_t end = TargetLittleEndian ? 0 : 4 - bytes;
        return WriteMemory(slot + end, value, bytes);
    }
    if (r == 0)
        return 1;
    const auto word = static_cast<uint32_t>(value);
    RegisterCache.low[r] = word;
    RegisterCache.upper[r] = static_cast<int32_t>(word) < 0 ? 0xFFFFFFFF : 0;
    FrameContext.registers[r] = word;
    return 0;
}

void TargetValueBytes(uint64_t value, unsigned size, uint8_t* bytes)
{
    for (unsigned i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(value >> 8 * (TargetLittleEndian ? i : size - 1 - i));
}

// The bytes at address in memory order, one by one: one in an argument
// register's home at a function's entry goes into that register.
int WriteFrameBytes(uint32_t address, const uint8_t* bytes, unsigned size)
{
    int failed = 0;
    for (unsigned i = 0; i < size; ++i) {
        uint32_t reg, shift;
        if (ArgumentRegisterAt(address + i, &reg, &shift))
            failed |=
                WriteRegister(reg, (FrameContext.registers[reg] & ~(0xFFu << shift)) | uint32_t{bytes[i]} << shift, 4);
        else
            failed |= WriteTargetByte(address + i, bytes[i]);
    }
    return failed;
}

int AssignValue(ValueRecord* left, const ValueRecord* right)
{
    const Width w = AssignWidth(left);
    const uint16_t kind = left->flags & kKindBits;
    const bool pieces = (left->flags & kValueInPieces) != 0;
    // A part of a structure in pieces is only read.
    if (w.bytes == 0 || (kind == kValuePlain && !pieces) || kind == kValuePieces)
        return 1;
    uint64_t value = ExtendBits(IntegerValue(right), 8 * w.bytes, w.isSigned);
    const ValuePlace place = PlaceOf(left);
    int failed;
    if (pieces)
        failed = WritePieces(left->baseRegister, value, w.bytes);
    else if (left->extra != 0)
        failed = WriteBitField(place.address, left->extra, value, w.isSigned, &value);
    else if (kind == kValueRegister)
        failed = WriteRegister(left->location, value, w.bytes);
    else
        failed = WriteMemory(place.address, value, w.bytes);
    left->value = static_cast<uint32_t>(value);
    left->high = w.bytes == 8 ? static_cast<uint32_t>(value >> 32) : 0;
    return failed ? 1 : 0;
}

int AssignRealValue(ValueRecord* left, double value)
{
    const uint16_t kind = left->flags & kKindBits;
    const bool pieces = (left->flags & kValueInPieces) != 0;
    if (!IsRealType(left->type) || (kind == kValuePlain && !pieces) || kind == kValuePieces)
        return 1;
    const bool isDouble = TypeSizeBytes(left->type) == 8;
    if (kind == kValueRegister && left->location >= kFirstFloatRegister) {
        StoreFloatRegister(left->location - kFirstFloatRegister, value, isDouble);
        return 0;
    }
    uint64_t bits = DoubleToFloat(value);
    if (isDouble)
        std::memcpy(&bits, &value, sizeof bits);
    if (pieces) {
        left->value = static_cast<uint32_t>(bits);
        left->high = static_cast<uint32_t>(bits >> 32);
        return WritePieces(left->baseRegister, bits, isDouble ? 8 : 4);
    }
    if (kind == kValueRegister)
        return WriteRegister(left->location, bits, isDouble ? 8 : 4);
    // Through WriteMemory, as reads go through ReadMemory: at a function's
    // entry the argument registers' homes are the registers.
    const uint32_t address = PlaceOf(left).address;
    if (isDouble && !TouchesArgumentRegisters(address, 8)) {
        WriteTargetDouble(address, value);
        return 0;
    }
    return WriteMemory(address, bits, isDouble ? 8 : 4);
}
