// Location lists of the loaded program: where a variable or a function's
// frame base lies over each range of its code, as the debug information
// gives them. A list is one name-pool entry of LocationRange records.
// The DWARF 2 reader keeps a variable's list in the size field of its
// ScopeRecord (kinds 4 and 5, whose place fields hold the list's first
// plain range, or kNoPlace when it has none) and a function's frame base
// in the type field of its body scope (kind 2, which has no type of its
// own); 0 there means none.
#pragma once

#include <cstdint>

#include "program/name_pool.h"

// Kinds of a range: the ScopeKind of the place, or 0 when the expression
// gives no place the debugger can find (an optimised-out variable, an
// operation it does not take); a value in pieces has the handle of its
// piece list as its value, one that the frame's registers and memory give
// the handle of its expression (a name-pool entry of its bytes), which the
// stack machine runs where the frame is.
constexpr uint16_t kLocationNotPlain = 0;
constexpr uint16_t kLocationPieces = 0x80;
// A constant (DW_AT_const_value): an integer whose low word is the value
// and whose high word is in the base register field, or bytes in the
// target's order, the value being the handle of the stored bytes and the
// base register field their number.
constexpr uint16_t kLocationConstant = 0x81;
constexpr uint16_t kLocationConstantBytes = 0x82;
constexpr uint16_t kLocationComputed = 0x83;

// Byte-packed: the records lie in the name pool at any byte address.
#pragma pack(push, 1)
struct LocationRange {
    uint32_t start;   // [start, end) of code addresses
    uint32_t end;
    uint16_t kind;           // 3 address, 4 frame-relative, 5 register, 0 not plain, or pieces or computed
    uint32_t value;          // address, offset or register number
    uint32_t baseRegister;   // kind 4: register + 1 the offset is from, 0 the frame base
};
#pragma pack(pop)
static_assert(sizeof(LocationRange) == 18);

// One piece of a value that lies in several places, the pieces in the
// order of the value's bytes in memory.
#pragma pack(push, 1)
struct LocationPiece {
    uint16_t kind;   // 3 address, 4 frame-relative, 5 register, computed, 0 nowhere
    uint32_t value;
    uint32_t baseRegister;
    uint16_t size;   // bytes
};
#pragma pack(pop)
constexpr uint32_t kMaxLocationPieces = 16;

constexpr uint32_t kMaxLocationRanges = 1800;   // that fit one pool entry

// 0 when the pool is full.
NameHandle StoreLocationList(const LocationRange* ranges, uint32_t count);
// The list's ranges and their number (0 for handle 0).
uint32_t LocationListRanges(NameHandle list, const LocationRange** ranges);
// A piece list as one pool entry: 0 when the pool is full.
NameHandle StoreLocationPieces(const LocationPiece* pieces, uint32_t count);
// The list's pieces and their number (0 for handle 0).
uint32_t LocationPieceList(NameHandle list, const LocationPiece** pieces);
// The longest constant kept: a value record holds 8 bytes; a longer one
// (a structure or array gcc replaced by its bytes) is not shown.
constexpr uint32_t kMaxConstantBytes = 8;
// A constant's bytes as one pool entry: 0 when the pool is full.
NameHandle StoreConstantBytes(const uint8_t* bytes, uint32_t size);
// The stored bytes and their number (0 for handle 0).
uint32_t ConstantBytes(NameHandle bytes, const uint8_t** stored);
// The range that covers pc, null when none does.
const LocationRange* FindLocationRange(NameHandle list, uint32_t pc);
