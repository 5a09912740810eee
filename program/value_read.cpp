// Reading a variable's bits: from the value a record holds, from its
// register (a register pair for 8-byte values; a float or double in the
// register file its register number names, general or floating-point), or
// from target memory in the target's byte order; bit fields from the word
// that contains them. At a function's entry its argument registers stand
// for their home words in the caller's frame.
#include <cstdint>
#include <cstring>

#include "engine/memory_display.h"
#include "program/frame_context.h"
#include "program/value_internal.h"
#include "target/memory_layer.h"
#include "target/registers.h"

namespace {

constexpr uint32_t kStatusFr = 0x04000000;

// The `size` bytes at the place in the target's byte order: false when
// they could not be read. Words of a function's argument registers, in
// their home at its entry, are read from the registers; a part of a value
// in pieces from its pieces.
bool ReadMemory(const ValuePlace& place, unsigned size, uint64_t* value)
{
    const uint32_t address = place.address;
    if (place.pieces) {
        uint8_t bytes[8];
        const bool read = ReadPiecedBytes(place.pieces, address, size, bytes);
        *value = read ? TargetBytesValue(bytes, size) : 0;
        return read;
    }
    if (TouchesArgumentRegisters(address, size)) {
        uint8_t bytes[8];
        const bool read = ReadFrameBytes(address, size, bytes);
        *value = TargetBytesValue(bytes, size);
        return read;
    }
    uint32_t first = 0, second = 0;
    if (size <= 4) {
        const bool read = TryReadTargetItem(address, static_cast<int>(size), &first) == 0;
        *value = first;
        return read;
    }
    const bool read = TryReadTargetItem(address, 4, &first) == 0 && TryReadTargetItem(address + 4, 4, &second) == 0;
    *value = TargetLittleEndian ? uint64_t{second} << 32 | first : uint64_t{first} << 32 | second;
    return read;
}

// An 8-byte value in a register pair: the high word in the first register
// of a big-endian target.
uint64_t ReadRegisterPair(uint32_t r)
{
    const uint64_t first = FrameContext.registers[r & 31], second = FrameContext.registers[(r + 1) & 31];
    return TargetLittleEndian ? second << 32 | first : first << 32 | second;
}

double FloatRegister(uint32_t n, bool isDouble)
{
    const auto& f = RegisterCache.fgr;
    n &= 31;
    if (!isDouble) {
        float single;
        std::memcpy(&single, &f[n][0], sizeof single);
        return single;
    }
    const bool fullRegisters = (RegisterCache.cp0[12] & kStatusFr) != 0;
    const uint64_t bits =
        fullRegisters ? uint64_t{f[n][1]} << 32 | f[n][0] : uint64_t{f[n | 1][0]} << 32 | f[n & ~1u][0];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}   // namespace

uint64_t ExtendBits(uint64_t value, unsigned bits, bool isSigned)
{
    if (bits >= 64)
        return value;
    const uint64_t mask = (uint64_t{1} << bits) - 1;
    value &= mask;
    if (isSigned && (value >> (bits - 1)) & 1)
        value |= ~mask;
    return value;
}

bool IsUnsignedClass(uint32_t c)
{
    return c == 3 || c == 8 || c == 10 || c == 12 || c == 13 || (c & kClassPointer) != 0;
}

bool ReadFrameBytes(uint32_t address, unsigned size, uint8_t* bytes)
{
    bool read = true;
    for (uint32_t i = 0; i < size; ++i) {
        uint32_t byte = 0, reg, shift;
        if (ArgumentRegisterAt(address + i, &reg, &shift))
            byte = FrameContext.registers[reg] >> shift;
        else
            read &= TryReadTargetItem(address + i, 1, &byte) == 0;
        bytes[i] = static_cast<uint8_t>(byte);
    }
    return read;
}

uint64_t TargetBytesValue(const uint8_t* bytes, unsigned size)
{
    uint64_t value = 0;
    for (unsigned i = 0; i < size; ++i)
        value = value << 8 | bytes[TargetLittleEndian ? size - 1 - i : i];
    return value;
}

bool ReadPlaceWord(const ValuePlace& place, uint32_t* word)
{
    uint64_t value = place.registerValue;
    const bool read = place.isRegister || ReadMemory(place, 4, &value);
    *word = static_cast<uint32_t>(value);
    return read;
}

bool ReadFieldWord(uint32_t address, uint32_t* word)
{
    uint8_t bytes[4];
    const bool read = ReadFrameBytes(address, 4, bytes);
    *word = static_cast<uint32_t>(TargetBytesValue(bytes, 4));
    return read;
}

bool ReadScalarBits(const ValueRecord* v, const ValuePlace& place, unsigned size, bool isSigned, uint64_t* value)
{
    if (IsUnreadable(v))
        return false;
    bool read = true;
    if (v->extra != 0) {
        const unsigned width = (v->extra >> 8) & 0xFF, offset = v->extra & 0xFF;
        uint32_t word = place.registerValue;
        if (place.pieces)
            read = ReadPlaceWord(place, &word);
        else if (!place.isRegister)
            read = ReadFieldWord(place.address, &word);
        *value = ExtendBits(word >> offset, width ? width : 32, isSigned);
        return read;
    }
    // An 8-byte variable is read whole; a plain 8-byte value holds its
    // upper word apart.
    const bool held = (v->flags & kValueHeld) && !(size == 8 && (v->flags & kKindBits) != kValuePlain);
    if (held)
        *value = size == 8 ? uint64_t{v->high} << 32 | v->value : v->value;
    else if (place.isRegister)
        *value = size == 8 ? ReadRegisterPair(v->location) : place.registerValue;
    else
        read = ReadMemory(place, size, value);
    *value = ExtendBits(*value, 8 * size, isSigned);
    return read;
}

uint64_t IntegerValue(const ValueRecord* v)
{
    const uint32_t c = ValueClassOf(v->type);
    uint64_t value = 0;
    if (c == kClass64 || c == kClassUnsigned64) {
        ReadScalarBits(v, PlaceOf(v), 8, c == kClass64, &value);
        return value;
    }
    const bool isUnsigned = v->type == kUntypedValue ? v->value > INT32_MAX : IsUnsignedClass(c);
    return ExtendBits(v->value, 32, !isUnsigned);
}

bool ReadRealValue(const ValueRecord* v, double* value)
{
    if (IsUnreadable(v))
        return false;
    if (v->flags & kRealBitsHeld) {
        const uint64_t bits = uint64_t{v->high} << 32 | v->value;
        if (TypeSizeBytes(v->type) == 8)
            std::memcpy(value, &bits, sizeof *value);
        else
            *value = FloatToDouble(v->value);
        return true;
    }
    if (IsRealType(v->type) && (v->flags & kKindBits) != kValuePlain) {
        const bool isDouble = TypeSizeBytes(v->type) == 8;
        const ValuePlace place = PlaceOf(v);
        if (place.isRegister && v->location >= kFirstFloatRegister) {
            *value = FloatRegister(v->location - kFirstFloatRegister, isDouble);
            return true;
        }
        // Code without a floating-point unit keeps a float in the low word
        // of a general register, a double in a pair.
        uint64_t bits = place.registerValue;
        bool read = true;
        if (place.isRegister && isDouble)
            bits = ReadRegisterPair(v->location);
        else if (!place.isRegister)
            read = ReadMemory(place, isDouble ? 8 : 4, &bits);
        if (isDouble)
            std::memcpy(value, &bits, sizeof *value);
        else
            *value = FloatToDouble(static_cast<uint32_t>(bits));
        return read;
    }
    if (!(v->flags & kValueHeld))
        return false;
    *value = IsUnsignedClass(ValueClassOf(v->type)) ? static_cast<double>(v->value)
                                                    : static_cast<double>(static_cast<int32_t>(v->value));
    return true;
}
