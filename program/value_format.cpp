// FormatTypedValue: a value by its class, printed in full or compact form
// or fetched for the evaluator. Scalars, enumerators and pointers are here;
// arrays and structures in value_aggregate.cpp.
#include <cstdio>
#include <cstring>

#include "engine/console.h"
#include "engine/interpreter.h"
#include "engine/memory_display.h"
#include "program/frame_context.h"
#include "program/scopes.h"
#include "program/value_format.h"
#include "program/types.h"
#include "program/value_internal.h"
#include "target/memory_layer.h"

namespace {

// Upper bound on the string length that StringLength measures and that PrintPointer records for a
// char pointer; it is reached when no NUL byte turns up first.
constexpr uint16_t kMaxStringLength = 200;

// Byte size and signedness of one basic value class; size 0 prints as void, and classes 14 and 15
// go to PrintReal instead of being read as bits.
struct ScalarClass {
    uint32_t valueClass;
    uint8_t size;
    bool isSigned;
};

const ScalarClass kScalarClasses[] = {
    {1, 0, false}, {2, 1, true},   {3, 1, false},  {4, 2, true},   {6, 4, true},   {7, 8, true},
    {8, 1, false}, {10, 2, false}, {12, 4, false}, {13, 8, false}, {14, 4, false}, {15, 8, false},
};

// Linear search of the table; nullptr for a class it lacks, which PrintScalar treats as an
// internal error unless fetching.
const ScalarClass* FindScalarClass(uint32_t c)
{
    for (const ScalarClass& s : kScalarClasses)
        if (s.valueClass == c)
            return &s;
    return nullptr;
}

// The 8-byte case is separate because shifting a 64-bit value by 64 is undefined; for example, 2
// bytes gives 0xFFFF.
uint64_t Mask(unsigned bytes) { return bytes >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * bytes)) - 1; }

// An 8-byte integer leaves its upper word as well.
void FetchScalar(uint64_t value, unsigned size)
{
    // The high word is cleared for smaller sizes so that an earlier fetch leaves nothing behind in
    // it.
    FetchedValue = static_cast<uint32_t>(value);
    FetchedHigh = size == 8 ? static_cast<uint32_t>(value >> 32) : 0;
    FetchedKind = kFetchedScalar;
}

// An integer of `size` bytes: in full mode decimal and hexadecimal, in
// compact mode in the radix.
void PrintInteger(uint64_t value, unsigned size, bool isSigned, uint16_t mode)
{
    char text[64];
    // The value arrives sign-extended, so a 1-byte -1 is all ones; masking makes its hex form 0xff
    // while the decimal form, taken from the unmasked value, stays -1.
    const uint64_t masked = value & Mask(size);
    const auto s = static_cast<long long>(value);
    const auto u = static_cast<unsigned long long>(masked);
    if (mode == kFormatFull)
        isSigned ? std::snprintf(text, sizeof text, "%lld (0x%llx)", s, u)
                 : std::snprintf(text, sizeof text, "%llu (0x%llx)", u, u);
    else if (DefaultRadix != 10)
        std::snprintf(text, sizeof text, "%llx", u);
    else
        isSigned ? std::snprintf(text, sizeof text, "%lld", s) : std::snprintf(text, sizeof text, "%llu", u);
    ConPuts(text);
}

// A character in full mode: quoted, padded to 5 columns, then its number.
void PrintCharacter(uint64_t value, bool isSigned)
{
    ConPutChar('\'');
    // The count is the two quotes plus the columns PrintEscapedChar reports; 'a' takes 3, so two
    // blanks follow and the numbers line up.
    uint16_t columns = static_cast<uint16_t>(2 + PrintEscapedChar(static_cast<uint16_t>(value & 0xFF)));
    ConPutChar('\'');
    for (; columns < 5; ++columns)
        ConPutChar(' ');
    char text[32];
    if (isSigned)
        std::snprintf(text, sizeof text, "%3d (0x%x)", static_cast<int>(static_cast<int8_t>(value)),
                      static_cast<unsigned>(value & 0xFF));
    else
        std::snprintf(text, sizeof text, "%3u (0x%x)", static_cast<unsigned>(value & 0xFF),
                      static_cast<unsigned>(value & 0xFF));
    ConPuts(text);
}

void PrintReal(const ValueRecord* v, const ScalarClass& c, uint16_t mode)
{
    double value = 0;
    if (!ReadRealValue(v, &value)) {
        ShowUnreadable(mode);
        return;
    }
    char text[kRealTextSize];
    // A 4-byte float gets 6 significant digits and a double gets 15.
    FormatRealValue(value, text, c.size == 4 ? 6 : 15);
    ConPuts(text);
}

void PrintScalar(const ValueRecord* v, const ValuePlace& place, uint32_t valueClass, uint16_t mode)
{
    const ScalarClass* c = FindScalarClass(valueClass);
    if (c == nullptr) {
        // In fetch mode an unknown class leaves FetchedKind as FormatTypedValue reset it, meaning
        // nothing was fetched.
        if (mode != kFormatFetch)
            InternalErrorAbort();
        return;
    }
    // Reals are read through ReadRealValue rather than as bits, and fetch mode fetches nothing for
    // them.
    if (c->valueClass == 14 || c->valueClass == 15) {
        if (mode != kFormatFetch)
            PrintReal(v, *c, mode);
        return;
    }
    if (c->size == 0) {
        if (mode != kFormatFetch)
            ConPuts("void ");
        return;
    }
    uint64_t value;
    if (!ReadScalarBits(v, place, c->size, c->isSigned, &value)) {
        ShowUnreadable(mode);
        return;
    }
    if (mode == kFormatFetch) {
        // A boolean is fetched as exactly 0 or 1, whatever nonzero bits it held.
        FetchScalar(c->valueClass == 3 ? (value != 0) : value, c->size);
        return;
    }
    if (c->valueClass == 3)
        ConPuts(value ? "true" : "false");
    else if (c->size == 1 && mode == kFormatFull)
        PrintCharacter(value, c->isSigned);
    else
        PrintInteger(value, c->size, c->isSigned, mode);
}

// The value, read with the underlying type's size and sign: its
// enumerator's name, or the number alone. Constants match in the value's
// size, whichever way the reader extended them.
void PrintEnumValue(uint32_t type, uint32_t value, unsigned size, bool isSigned, uint16_t mode)
{
    // Size 4 is special-cased to avoid a 32-bit shift; sizes 1 and 2 give 0xFF and 0xFFFF.
    const uint32_t mask = size >= 4 ? 0xFFFFFFFF : (1u << (8 * size)) - 1;
    const char* number = isSigned ? " (%ld)" : " (%lu)";
    uint32_t length;
    const uint8_t* d = TypeDescriptorBytes(type, &length);
    const uint8_t* end = d + length;
    // The descriptor is walked as a tag byte, an optional type word (tag plus 4 bytes), the enum's
    // own name item, and then name items, each followed by its number.
    const uint8_t* p = d + 1;
    if (*p == kTypeWord)
        p += 5;
    if (p < end && *p == kNameItem)
        p += 2 + p[1];
    while (p + 1 < end && *p == kNameItem) {
        const uint8_t* name = p + 2;
        const uint32_t nameLength = p[1];
        p = name + nameLength;
        // Only the low size bytes are compared. A 1-byte value 0xFF therefore matches a constant
        // stored as 0xFFFFFFFF or as 0xFF.
        if (((ReadDescriptorNumber(&p) ^ value) & mask) != 0)
            continue;
        for (uint32_t i = 0; i < nameLength; ++i)
            ConPutChar(name[i]);
        // Compact mode prints the name alone; full mode adds the number in parentheses.
        if (mode == kFormatFull)
            ConsolePrintf(number, value);
        return;
    }
    // When no enumerator matches, the number is printed alone in every mode.
    ConsolePrintf(number, value);
}

void FormatEnum(const ValueRecord* v, const ValuePlace& place, uint32_t type, uint16_t mode)
{
    uint32_t length;
    const uint8_t* d = TypeDescriptorBytes(type, &length);
    // Without a type word the underlying class defaults to 2. Classes 0 and 4 give 1 byte, 1 and 5
    // give 2, and all others give 4; classes below 4 are signed.
    const uint32_t underlying = d[1] == kTypeWord ? ResolveTypedef(ReadU32(d + 2)) & 0x0F : 2;
    const unsigned size = underlying == 0 || underlying == 4 ? 1 : underlying == 1 || underlying == 5 ? 2 : 4;
    const bool isSigned = underlying < 4;
    uint64_t bits;
    if (!ReadScalarBits(v, place, size, isSigned, &bits)) {
        ShowUnreadable(mode);
        return;
    }
    const auto value = static_cast<uint32_t>(bits);
    if (mode == kFormatFetch)
        FetchScalar(value, size);
    else
        PrintEnumValue(type, value, size, isSigned, mode);
}

// The length of the string at address, at most 200; it ends where the
// memory cannot be read.
uint16_t StringLength(uint32_t address)
{
    uint16_t n = 0;
    uint8_t c;
    // Stops at a NUL byte, at the first byte that cannot be read, or at 200 bytes.
    while (n < kMaxStringLength && ReadFrameBytes(address + n, 1, &c) && c != 0)
        ++n;
    return n;
}

void PrintPointer(ValueRecord* v, const ValuePlace& place, uint32_t valueClass, uint16_t mode)
{
    // A record that holds its bits uses its own value; otherwise the pointer word is read at its
    // place.
    uint32_t pointer = v->value;
    if (!(v->flags & kValueBits)) {
        if (!ReadPlaceWord(place, &pointer)) {
            ShowUnreadable(mode);
            return;
        }
    }
    if (mode == kFormatFetch) {
        FetchedValue = pointer;
        FetchedKind = kFetchedAddress;
        return;
    }
    const bool toChar = valueClass == kClassCharPointer && pointer != 0;
    // The length is recorded only when this pointer becomes the first shown item and points to
    // char. A null char pointer prints as a bare address.
    if (RememberShown(v, kShownPointer) && toChar)
        FirstShownItem.stringLength = StringLength(pointer);
    ConsolePrintf("*%08lX", pointer);
    if (toChar) {
        ConPutChar(' ');
        PrintQuotedString(pointer, 0);
    }
}

// A reference is replaced by the object it refers to; one whose own word
// cannot be read leaves an unreadable object.
uint32_t FollowReference(ValueRecord* v, uint32_t type)
{
    uint32_t length;
    const uint8_t* d = TypeDescriptorBytes(type, &length);
    // Only a pointer descriptor marked as a reference is followed; any other type, or an
    // unreadable record, is returned unchanged.
    if (IsUnreadable(v) || d == nullptr || d[0] != kPointerType || d[1] != kReferencePointer)
        return type;
    const ValuePlace place = PlaceOf(v);
    // The reference's word becomes the referent's address, and the record itself is rewritten as a
    // memory object of the referenced type, so the caller's record changes.
    const bool read = ReadPlaceWord(place, &v->location);
    v->flags = read ? kValueMemory : kValueUnreadable;
    v->type = ReadU32(d + 3);
    return ResolveTypedef(v->type);
}

}   // namespace

ValuePlace PlaceOf(const ValueRecord* v)
{
    ValuePlace place{};
    place.address = VariableLocation(v, &place.registerValue, &place.isRegister);
    // For a value in pieces, baseRegister carries the piece list, and the address serves as the
    // offset within the pieces.
    if ((v->flags & kKindBits) == kValuePieces)
        place.pieces = v->baseRegister;
    return place;
}

void ShowUnreadable(uint16_t mode)
{
    if (mode == kFormatFetch)
        FetchedKind = kFetchedUnreadable;
    else
        ConPuts(kUnreadableMark);
}

bool RememberShown(const ValueRecord* v, uint16_t kind)
{
    // Once an item is remembered, later calls leave it alone until it is cleared.
    if (FirstShownItem.kind != kShownNone)
        return false;
    // Resetting the whole record keeps members, sizes and string length from an earlier item from
    // lingering.
    FirstShownItem = FirstShownItemRecord{};
    FirstShownItem.kind = kind;
    FirstShownItem.value = *v;
    return true;
}

void FormatTypedValue(ValueRecord* v, uint16_t mode)
{
    // With the results reset first, any path that fetches nothing reports kFetchedNothing.
    if (mode == kFormatFetch) {
        FetchedValue = FetchedHigh = 0;
        FetchedKind = kFetchedNothing;
    }
    // The reference is followed before the class is computed, so a reference to int formats as an
    // int. PlaceOf comes afterwards so that it sees the referent.
    const uint32_t type = FollowReference(v, ResolveTypedef(v->type));
    const uint32_t valueClass = ValueClassOf(type);
    const ValuePlace place = PlaceOf(v);
    if (IsUnreadable(v)) {
        ShowUnreadable(mode);
    } else if (valueClass == kClassFunction) {
        if (mode != kFormatFetch)
            ConsolePrintf("fnction @%lx", place.address);
    } else if (valueClass == kClassEnum) {
        FormatEnum(v, place, type, mode);
    } else if (valueClass == kClassAggregate) {
        FormatAggregate(v, place.address, type, mode);
    } else if (valueClass & kClassPointer) {
        PrintPointer(v, place, valueClass, mode);
    } else {
        PrintScalar(v, place, valueClass, mode);
    }
}

void PrintValueDeclaration(const ValueRecord* v)
{
    // An untyped value or type 0 is shown through a copy typed as int, so the caller's record is
    // unchanged.
    if (v->type != kUntypedValue && v->type != 0) {
        PrintTypeDeclaration(v);
        return;
    }
    ValueRecord shown = *v;
    shown.type = kBasicInt;   // a plain number shows as an int
    PrintTypeDeclaration(&shown);
}

void FormatValueForCommand(ValueRecord* v)
{
    // Back-trace parameter lists use compact mode; every other command uses full mode.
    FormatTypedValue(v, VariableListMode == kListParameters ? kFormatCompact : kFormatFull);
}
