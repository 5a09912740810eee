// The C type model. A TypeId below 256 is a basic type (code in the low four
// bits, 0x60 a 4-byte pointer to it); from 512 it is a TypeDescriptor, a byte
// string in the name pool reached through the type table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "program/name_pool.h"

struct ValueRecord;

constexpr uint32_t kTypesPerPage = 8192;
constexpr uint32_t kFirstDescriptorType = 512;
constexpr uint32_t kReservedDynamicTypes = 32;   // ids 512 to 543 of an empty table
constexpr uint32_t kUntypedValue = 0xFFFFFFFF;
constexpr uint32_t kPointerBits = 0x60;
constexpr uint32_t kBasicInt = 0x82;   // the basic type int
constexpr uint32_t kBasicLongLong = 0x83;
constexpr uint32_t kBasicUnsignedLongLong = 0x87;
constexpr uint32_t kBasicVoid = 0x8F;
constexpr uint16_t kTypeTableFullError = 0xFFFF;

// Descriptor bytes.
constexpr uint8_t kArrayType = 'x';
constexpr uint8_t kStructType = 'y';
constexpr uint8_t kClassType = '|';
constexpr uint8_t kEnumType = '{';
constexpr uint8_t kPointerType = 'z';
constexpr uint8_t kFunctionType = 'u';
constexpr uint8_t kBitFieldType = 0x5C;
constexpr uint8_t kTypeWord = 0x83;      // also the typedef constructor
constexpr uint32_t kTypeWordBytes = 5;   // kTypeWord and a u32 TypeId
constexpr uint8_t kBaseClassWord = 0xA1;
constexpr uint8_t kVirtualBaseWord = 0xA2;
constexpr uint8_t kTagNameWord = 0xA0;
constexpr uint8_t kTypedefNameWord = 0xA3;   // after a typedef's target: the handle of its name
constexpr uint8_t kNameItem = 0x82;
constexpr uint8_t kStaticMember = 0x5D;
constexpr uint8_t kOrdinaryPointer = 's';
constexpr uint8_t kReferencePointer = 'u';

// Value-flag bits of a ValueRecord.
constexpr uint16_t kScalarFlags = 0x8000;
constexpr uint16_t kAddressFlags = 0x4000;

uint32_t TypeCount();                     // slots in use from 512
NameHandle* GetTypeSlot(uint32_t type);   // null when no page holds it
// Makes the slot of `type` exist and holds `descriptor` there (the loaders):
// false when the type table is full.
bool SetTypeSlot(uint32_t type, NameHandle descriptor);
// The descriptor's bytes and length, null for a basic or empty type.
const uint8_t* TypeDescriptorBytes(uint32_t type, uint32_t* length);

uint32_t AddDynamicType(const uint8_t* bytes, uint32_t length);
uint32_t MakePointerType(uint32_t target, uint8_t qualifier);
// The same, giving again a pointer type made before while its slot still
// holds the same descriptor (a store reset empties the slots): expressions
// evaluated again and again, as watches are at every stop, add no types.
uint32_t FindOrMakePointerType(uint32_t target, uint8_t qualifier);
uint32_t ResolveTypedef(uint32_t type);
uint32_t TypeSizeBytes(uint32_t type);
// Walks over descriptors nest at most this deep: a damaged table whose
// descriptor names itself ends with the internal error (message 114).
constexpr unsigned kTypeNestingLimit = 64;
void CheckTypeDepth(unsigned depth);
int TypesEqual(uint32_t a, uint32_t b, unsigned depth);
uint32_t FindTypeByTagName(const char* tag);
// The first enumeration with the tag, and the first typedef of the name
// (descriptors that keep their name); 0 when none.
uint32_t FindEnumByTagName(const char* tag);
uint32_t FindTypedefByName(const char* name);
const char* ParseTypeName(ValueRecord* out, const char* text, uint16_t mode);
int Dereference(ValueRecord* v, int32_t index);
int MemberAccess(ValueRecord* v, const char* name);
void PrintTypeDeclaration(const ValueRecord* v);
uint32_t StaticMemberAddress(const uint8_t* className, uint32_t classLength, const uint8_t* memberName,
                             uint32_t memberLength);

uint16_t BasicToClass(uint32_t code);   // aborts with message 114 for a code without class
uint32_t ClassToBasic(uint16_t valueClass);
uint32_t BasicTypeSize(uint32_t code);
const char* BasicTypeName(uint32_t code);
// Writes n bytes as a size in bits; returns the bytes written (1, 3 or 5).
uint32_t EncodeBitSize(uint8_t* out, uint32_t bytes);

// Descriptor reading.
uint32_t ReadU32(const uint8_t* p);
// The Size item at p: its length in bytes into *itemLength, the size in bytes.
uint32_t ReadDescriptorSize(const uint8_t* p, uint32_t* itemLength);
// A Number item: its value (0 for other items); *cursor moves past it.
uint32_t ReadDescriptorNumber(const uint8_t** cursor);

// One member of a structure or class.
struct MemberInfo {
    uint8_t tag;   // kTypeWord, kBaseClassWord or kVirtualBaseWord
    uint32_t type;
    const uint8_t* name;
    uint32_t nameLength;
    bool isStatic;
    uint32_t offset;     // bytes
    uint32_t bitField;   // b0 * 256 + b1, 0 when not a bit field
};
struct MemberCursor {
    const uint8_t* typeWords;
    const uint8_t* entries;
    const uint8_t* end;   // one past the descriptor
    bool interleaved;
    uint32_t remaining;
};
// The member count and the positions of the member lists; false when the
// descriptor is no structure or class, or its head runs past its length.
bool MemberListStart(const uint8_t* descriptor, uint32_t length, MemberCursor* cursor, uint32_t* count);
// The next member; false after the last one, or when the member would run
// past the descriptor.
bool NextMember(MemberCursor* cursor, MemberInfo* member);
// The members of a structure as C names them: those of its unnamed
// structure and union members take their place, at any depth, with offsets
// from the outer structure. Other members, base classes too, come as
// NextMember gives them.
class NamedMemberWalk {
public:
    explicit NamedMemberWalk(const MemberCursor& members);
    bool Next(MemberInfo* member);

private:
    static constexpr unsigned kMaxDepth = 8;
    MemberCursor levels_[kMaxDepth];
    uint32_t offsets_[kMaxDepth];
    unsigned depth_ = 1;
};
// The number of members the walk gives.
uint32_t NamedMemberCount(const MemberCursor& members);
// An ordinary member without a name whose type is a structure or union:
// its members are named through the structure that holds it.
bool IsUnnamedRecordMember(const MemberInfo& member, MemberCursor* members);
// Whether the descriptor holds every item that the type code reads of it
// (its members too): descriptors from a file are checked before use.
bool DescriptorFits(const uint8_t* descriptor, uint32_t length);
// The tag-name handle of a typedef made for a "%%S" record; false when the
// descriptor carries none.
bool TypedefTagName(const uint8_t* descriptor, uint32_t length, NameHandle* tag);
// The name handle of a typedef that keeps its own name; false when none.
bool TypedefOwnName(const uint8_t* descriptor, uint32_t length, NameHandle* name);
// The tag Name of a structure, class or enumeration (length 0 when none).
const uint8_t* DescriptorTagName(const uint8_t* descriptor, uint32_t length, uint32_t* tagLength);
