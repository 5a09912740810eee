// Helpers shared by the value formatter's files.
#pragma once

#include <cstdint>

#include "engine/console.h"
#include "program/dwarf_expression.h"
#include "program/name_pool.h"
#include "program/value_format.h"

// Where a value lies: its address, or its register's value; for a part of
// a value in pieces its offset there and the piece list.
struct ValuePlace {
    uint32_t address;
    uint32_t registerValue;
    uint16_t isRegister;
    NameHandle pieces;
};
ValuePlace PlaceOf(const ValueRecord* v);

// Remembers v as the first shown item of this kind unless one is; true
// when it was remembered.
bool RememberShown(const ValueRecord* v, uint16_t kind);

// The value of `size` bytes (a bit field through its bit-field word), sign-
// extended when isSigned: the value v holds, its register, or target memory
// in the target's byte order. False when it could not be read (v is
// unreadable, or the memory is).
bool ReadScalarBits(const ValueRecord* v, const ValuePlace& place, unsigned size, bool isSigned, uint64_t* value);
// The low `bits` of value, sign-extended when isSigned.
uint64_t ExtendBits(uint64_t value, unsigned bits, bool isSigned);
// The 32-bit word at the place (a pointer's or a reference's), in the
// target's byte order: false when it could not be read.
bool ReadPlaceWord(const ValuePlace& place, uint32_t* word);
// Bytes [offset, offset + size) of the value in the pieces of the list, in
// memory order, read where the frame holds them: false when one lies in no
// piece, or in a piece that has no place or cannot be read.
bool ReadPiecedBytes(NameHandle list, uint32_t offset, uint32_t size, uint8_t* bytes);
// The expression (a name-pool entry of its bytes) run in the frame
// FindCallerFrame set.
ExpressionResult RunFrameExpression(NameHandle expression);
// bool, the unsigned integers and pointers.
bool IsUnsignedClass(uint32_t valueClass);
// The 32-bit word at address (a pointer's, or the one that contains a bit
// field) in target order, read as ReadFrameBytes reads: false when it
// could not be read.
bool ReadFieldWord(uint32_t address, uint32_t* word);
// The `size` bytes at address in memory order, one by one: target memory,
// or an argument register where its home is at a function's entry. False
// when one could not be read.
bool ReadFrameBytes(uint32_t address, unsigned size, uint8_t* bytes);
// The value of `size` (up to 8) bytes in memory order, in the target's
// byte order.
uint64_t TargetBytesValue(const uint8_t* bytes, unsigned size);
// The `size` (up to 8) low-order bytes of value in memory order, in the
// target's byte order.
void TargetValueBytes(uint64_t value, unsigned size, uint8_t* bytes);
// The record holds value, of the type, as its own with no place (a float's
// or double's as its bits).
void HoldValue(ValueRecord* v, uint64_t value, uint32_t type);
// Register variable r of the frame takes the value's `bytes` (8: r and the
// next register); 1 when it cannot.
int WriteRegister(uint32_t r, uint64_t value, unsigned bytes);
// The `size` bytes at address take bytes, in memory order, one by one: an
// argument register where its home is at a function's entry, else target
// memory. 1 when one could not be written.
int WriteFrameBytes(uint32_t address, const uint8_t* bytes, unsigned size);
// The `size` bytes of value, in the target's byte order, into the pieces
// of the list; 1 when a piece cannot be written or the pieces do not make
// the size.
int WritePieces(NameHandle list, uint64_t value, unsigned size);
// Shows a value that could not be read: the mark, or in fetch mode that
// nothing was fetched.
void ShowUnreadable(uint16_t mode);

// The text of one array or structure on its line, captured while the
// object lives: Print writes it as far as the line shows it (to the right
// edge, or to the end of the line it is captured into), and a value cut
// there ends in a mark in the line's last columns. A value inside another
// prints into the outer one's capture; an abort drops the text.
class OneLineValue {
public:
    OneLineValue();
    ~OneLineValue();
    OneLineValue(const OneLineValue&) = delete;
    OneLineValue& operator=(const OneLineValue&) = delete;
    void Print();

private:
    void EndCapture();

    bool active_ = false;
    uint32_t columns_ = 0;   // what the line shows from where the value starts
    char* outerCapture_ = nullptr;
    uint16_t outerColumn_ = 0;
    char text_[kCaptureBufferSize];
};

// Arrays and structures: the address in fetch mode, else a blank and the
// compact form.
void FormatAggregate(ValueRecord* v, uint32_t address, uint32_t type, uint16_t mode);
