// Reading the members and the tag of structure, class and enumeration
// descriptors. Every read stays inside the descriptor: a damaged one gives
// fewer members, never bytes of its neighbours.
#include <cstring>

#include "program/debug_store.h"
#include "program/types.h"

namespace {

// Values of DebugFormatKind that decide the member list layout.
constexpr uint8_t kDebugFormatElf = 1;
constexpr uint8_t kDebugFormatVendor = 8;
// Marks an item that runs past the descriptor; 0 means no item at all.
constexpr uint32_t kNoFit = 0xFFFFFFFF;

bool IsMemberTypeWord(uint8_t b) { return b == kTypeWord || b == kBaseClassWord || b == kVirtualBaseWord; }
bool IsRecord(const uint8_t* d) { return d[0] == kStructType || d[0] == kClassType; }

bool Fits(const uint8_t* p, const uint8_t* end, uint32_t n)
{
    // p <= end is tested first so end - p cannot go negative.
    return p <= end && static_cast<std::size_t>(end - p) >= n;
}

// Lengths of the items at p, kNoFit when the item runs past end.
uint32_t Checked(const uint8_t* p, const uint8_t* end, uint32_t n) { return Fits(p, end, n) ? n : kNoFit; }

uint32_t SizeItemLength(const uint8_t* p, const uint8_t* end)
{
    if (!Fits(p, end, 1))
        return kNoFit;
    // Size items: 0x85 and 0x89 bring 2 more bytes, 0x86 and 0x8A 4 more; any other byte stands
    // alone.
    return Checked(p, end, *p == 0x85 || *p == 0x89 ? 3 : *p == 0x86 || *p == 0x8A ? 5 : 1);
}

uint32_t CountItemLength(const uint8_t* p, const uint8_t* end)
{
    if (!Fits(p, end, 1))
        return kNoFit;
    // Count items as Size items, except 0x88 brings 1 more byte and 0x86 and 0x8A stand alone.
    return Checked(p, end, *p == 0x85 || *p == 0x89 ? 3 : *p == 0x88 ? 2 : 1);
}

// A Name item, or nothing (0) when the next byte starts none.
uint32_t NameItemLength(const uint8_t* p, const uint8_t* end)
{
    if (!Fits(p, end, 1))
        return kNoFit;
    if (*p != kNameItem)
        return 0;
    // The marker, a length byte, then the text: "x" takes 3 bytes.
    return Fits(p, end, 2) ? Checked(p, end, 2u + p[1]) : kNoFit;
}

// A member's place: a bit field, a static member or a Number (or nothing).
uint32_t PlaceItemLength(const uint8_t* p, const uint8_t* end)
{
    if (!Fits(p, end, 1))
        return kNoFit;
    switch (*p) {
    case kBitFieldType:
        // A bit field's marker is followed by two bytes, or by 0x90, a 4-byte offset and those two
        // bytes: 8 in all.
        return Checked(p, end, Fits(p, end, 2) && p[1] == 0x90 ? 8 : 3);
    case kStaticMember:
        // A static member carries its own length byte, as a Name does.
        return Fits(p, end, 2) ? Checked(p, end, 2u + p[1]) : kNoFit;
    case 0x88:
        return Checked(p, end, 2);
    case 0x89:
        return Checked(p, end, 3);
    case 0x90:
        return Checked(p, end, 5);
    default:
        // Any other byte starts no place item: the member has neither offset nor static mark.
        return 0;
    }
}

uint32_t ReadCount(const uint8_t* p)
{
    if (*p == 0x85 || *p == 0x89) {
        uint16_t v;
        // The 2-byte count is read in host byte order.
        std::memcpy(&v, p + 1, 2);
        return v;
    }
    // 0x88 keeps its count in the next byte; any other single byte is the count itself.
    return *p == 0x88 ? p[1] : *p;
}

// The tag Name of a record: after its Size and Count. Null when it does not fit.
const uint8_t* RecordTag(const uint8_t* d, const uint8_t* end, uint32_t* count)
{
    // A record is its kind byte, then Size, Count and an optional tag Name.
    const uint8_t* p = d + 1;
    uint32_t n = SizeItemLength(p, end);
    if (n == kNoFit)
        return nullptr;
    p += n;
    n = CountItemLength(p, end);
    if (n == kNoFit)
        return nullptr;
    *count = ReadCount(p);
    return p + n;
}

}   // namespace

bool MemberListStart(const uint8_t* d, uint32_t length, MemberCursor* cursor, uint32_t* count)
{
    if (length == 0 || !IsRecord(d))
        return false;
    const uint8_t* end = d + length;
    const uint8_t* p = RecordTag(d, end, count);
    // A missing tag is length 0; only an overrun fails.
    uint32_t tag = p ? NameItemLength(p, end) : kNoFit;
    if (tag == kNoFit)
        return false;
    p += tag;
    cursor->typeWords = p;
    cursor->end = end;
    cursor->remaining = *count;
    // Interleaved lists put each type word before its entry; otherwise all type words come first,
    // then all entries. The vendor format is always interleaved; ELF is when the first type word
    // is followed by a Name.
    cursor->interleaved = DebugFormatKind == kDebugFormatVendor ||
        (DebugFormatKind == kDebugFormatElf && *count > 0 && Fits(p, end, kTypeWordBytes + 1) &&
         p[kTypeWordBytes] == kNameItem);
    // Widened so a damaged count cannot overflow the product.
    uint64_t listBytes = uint64_t{*count} * kTypeWordBytes;
    if (cursor->interleaved) {
        cursor->entries = p + kTypeWordBytes;
    } else if (listBytes <= static_cast<uint64_t>(end - p)) {
        cursor->entries = p + listBytes;
    } else {
        cursor->entries = end;   // the type words run past the descriptor: no member fits
        cursor->remaining = 0;
    }
    return true;
}

bool NextMember(MemberCursor* cursor, MemberInfo* m)
{
    const uint8_t* end = cursor->end;
    // The walk ends after the declared count or when no whole type word remains.
    if (cursor->remaining == 0 || !Fits(cursor->typeWords, end, kTypeWordBytes))
        return false;
    const uint8_t* e = cursor->entries;
    // An entry may repeat its own type, base class or virtual base word; it is skipped.
    if (Fits(e, end, 1) && IsMemberTypeWord(*e))
        e += kTypeWordBytes;
    uint32_t name = NameItemLength(e, end);
    uint32_t place = name == kNoFit ? kNoFit : PlaceItemLength(e + name, end);
    // A member that does not fit ends the walk and is not consumed.
    if (place == kNoFit)
        return false;
    --cursor->remaining;
    m->tag = cursor->typeWords[0];
    m->type = ReadU32(cursor->typeWords + 1);
    // An unnamed member gets length 0 with a pointer still inside the descriptor.
    m->name = name ? e + 2 : e;
    m->nameLength = name ? name - 2 : 0;
    e += name;
    m->isStatic = *e == kStaticMember && place;
    m->offset = 0;
    m->bitField = 0;
    if (*e == kBitFieldType && place) {
        const uint8_t* b = e + 1;
        if (*b == 0x90) {
            m->offset = ReadU32(b + 1);
            b += 5;
        }
        // The first byte goes high: width << 8 | position, as type_print.cpp reads it.
        m->bitField = static_cast<uint32_t>(b[0]) << 8 | b[1];
    } else if (!m->isStatic && place) {
        const uint8_t* n = e;
        // Other place items are a Number holding the byte offset.
        m->offset = ReadDescriptorNumber(&n);
    }
    e += place;
    // Interleaved, the next type word follows this entry; otherwise the type words advance in
    // their own list.
    if (cursor->interleaved) {
        cursor->typeWords = e;
        cursor->entries = e + kTypeWordBytes;
    } else {
        cursor->typeWords += kTypeWordBytes;
        cursor->entries = e;
    }
    return true;
}

bool IsUnnamedRecordMember(const MemberInfo& member, MemberCursor* members)
{
    // Only an unnamed, non-static plain type word can be entered, and only when its resolved type
    // is a structure or class.
    if (member.nameLength != 0 || member.tag != kTypeWord || member.isStatic)
        return false;
    uint32_t length, count;
    const uint8_t* d = TypeDescriptorBytes(ResolveTypedef(member.type), &length);
    return d && MemberListStart(d, length, members, &count);
}

NamedMemberWalk::NamedMemberWalk(const MemberCursor& members)
{
    levels_[0] = members;
    offsets_[0] = 0;
}

bool NamedMemberWalk::Next(MemberInfo* member)
{
    while (depth_ > 0) {
        const unsigned top = depth_ - 1;
        // An exhausted level returns to its parent, which resumes after the unnamed member.
        if (!NextMember(&levels_[top], member)) {
            --depth_;
            continue;
        }
        // Offsets add up through unnamed levels: an unnamed structure at 8 holding a member at 4
        // gives 12.
        member->offset += offsets_[top];
        // At kMaxDepth an unnamed record is returned as a member instead of being entered.
        if (depth_ < kMaxDepth && IsUnnamedRecordMember(*member, &levels_[depth_])) {
            offsets_[depth_++] = member->offset;
            continue;
        }
        return true;
    }
    return false;
}

uint32_t NamedMemberCount(const MemberCursor& members)
{
    NamedMemberWalk walk(members);
    MemberInfo m;
    uint32_t count = 0;
    // Entered unnamed records are not counted, only the members the walk returns.
    while (walk.Next(&m))
        ++count;
    return count;
}

const uint8_t* DescriptorTagName(const uint8_t* d, uint32_t length, uint32_t* tagLength)
{
    const uint8_t* end = d + length;
    const uint8_t* p = nullptr;
    uint32_t count;
    if (length && d[0] == kEnumType)
        p = Fits(d, end, 2) && d[1] == kTypeWord ? d + 1 + kTypeWordBytes : d + 1;
    else if (length && IsRecord(d))
        p = RecordTag(d, end, &count);
    uint32_t n = p ? NameItemLength(p, end) : kNoFit;
    // With no tag the length is 0 and d is returned, so callers always get a non-null pointer.
    if (n == kNoFit || n == 0) {
        *tagLength = 0;
        return d;
    }
    *tagLength = n - 2;
    return p + 2;
}

bool DescriptorFits(const uint8_t* d, uint32_t length)
{
    if (length == 0)
        return false;
    const uint8_t* end = d + length;
    switch (d[0]) {
    case kArrayType: {
        uint32_t size = SizeItemLength(d + 1, end);
        // An array needs its Size item and a whole element type word after it.
        return size != kNoFit && Fits(d + 1 + size, end, kTypeWordBytes);
    }
    case kPointerType:
        return length >= 2 + kTypeWordBytes;
    case kFunctionType:
        // A function needs 3 bytes, and a whole type word when d[2] starts one.
        return length >= 3 && (d[2] != kTypeWord || length >= 2 + kTypeWordBytes);
    case kEnumType:
        return length >= 2 && (d[1] != kTypeWord || length >= 1 + kTypeWordBytes);
    case kTypeWord:
        return length >= kTypeWordBytes;
    case kStructType:
    case kClassType: {
        MemberCursor cursor;
        uint32_t count;
        if (!MemberListStart(d, length, &cursor, &count))
            return false;
        MemberInfo m;
        // Every declared member must read within the descriptor, or the record does not fit.
        for (uint32_t i = 0; i < count; ++i)
            if (!NextMember(&cursor, &m))
                return false;
        return true;
    }
    default:
        return true;   // no item is read; using it is the internal error
    }
}

namespace {

bool TypedefItem(const uint8_t* d, uint32_t length, uint8_t item, NameHandle* handle)
{
    // A typedef descriptor is a type word, then at kTypeWordBytes the item byte and its 4-byte
    // handle.
    if (length < 2 * kTypeWordBytes || d[0] != kTypeWord || d[kTypeWordBytes] != item)
        return false;
    *handle = ReadU32(d + kTypeWordBytes + 1);
    return true;
}

}   // namespace

bool TypedefTagName(const uint8_t* d, uint32_t length, NameHandle* tag)
{
    return TypedefItem(d, length, kTagNameWord, tag);
}

bool TypedefOwnName(const uint8_t* d, uint32_t length, NameHandle* name)
{
    return TypedefItem(d, length, kTypedefNameWord, name);
}
