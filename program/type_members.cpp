// Reading the members and the tag of structure, class and enumeration
// descriptors.
#include <cstring>

#include "program/debug_store.h"
#include "program/types.h"

namespace {

constexpr uint32_t kTypeWordBytes = 5;
constexpr uint8_t kDebugFormatElf = 1;
constexpr uint8_t kDebugFormatVendor = 8;

bool IsMemberTypeWord(uint8_t b) { return b == kTypeWord || b == kBaseClassWord || b == kVirtualBaseWord; }

uint32_t ReadCount(const uint8_t** cursor)
{
    const uint8_t* p = *cursor;
    if (*p == 0x85 || *p == 0x89) {
        uint16_t v;
        std::memcpy(&v, p + 1, 2);
        *cursor = p + 3;
        return v;
    }
    if (*p == 0x88) {
        *cursor = p + 2;
        return p[1];
    }
    *cursor = p + 1;
    return *p;
}

// A Name item: its bytes and length; the cursor moves past it.
const uint8_t* ReadNameItem(const uint8_t** cursor, uint32_t* length)
{
    const uint8_t* p = *cursor;
    if (*p != kNameItem) {
        *length = 0;
        return p;
    }
    *length = p[1];
    *cursor = p + 2 + p[1];
    return p + 2;
}

bool IsRecord(const uint8_t* d) { return d[0] == kStructType || d[0] == kClassType; }

}  // namespace

bool MemberListStart(const uint8_t* d, MemberCursor* cursor, uint32_t* count)
{
    if (!IsRecord(d))
        return false;
    uint32_t item;
    ReadDescriptorSize(d + 1, &item);
    const uint8_t* p = d + 1 + item;
    *count = ReadCount(&p);
    uint32_t tagLength;
    ReadNameItem(&p, &tagLength);
    cursor->typeWords = p;
    cursor->remaining = *count;
    cursor->interleaved = DebugFormatKind == kDebugFormatVendor ||
                          (DebugFormatKind == kDebugFormatElf && *count > 0 && p[kTypeWordBytes] == kNameItem);
    cursor->entries = cursor->interleaved ? p + kTypeWordBytes : p + *count * kTypeWordBytes;
    return true;
}

bool NextMember(MemberCursor* cursor, MemberInfo* m)
{
    if (cursor->remaining == 0)
        return false;
    --cursor->remaining;
    m->tag = cursor->typeWords[0];
    m->type = ReadU32(cursor->typeWords + 1);
    const uint8_t* e = cursor->entries;
    if (IsMemberTypeWord(*e))
        e += kTypeWordBytes;
    m->name = ReadNameItem(&e, &m->nameLength);
    m->isStatic = false;
    m->offset = 0;
    m->bitField = 0;
    if (*e == kBitFieldType) {
        ++e;
        if (*e == 0x90) {
            m->offset = ReadU32(e + 1);
            e += 5;
        }
        m->bitField = static_cast<uint32_t>(e[0]) << 8 | e[1];
        e += 2;
    } else if (*e == kStaticMember) {
        m->isStatic = true;
        e += 2 + e[1];
    } else {
        m->offset = ReadDescriptorNumber(&e);
    }
    if (cursor->interleaved) {
        cursor->typeWords = e;
        cursor->entries = e + kTypeWordBytes;
    } else {
        cursor->typeWords += kTypeWordBytes;
        cursor->entries = e;
    }
    return true;
}

const uint8_t* DescriptorTagName(const uint8_t* d, uint32_t* length)
{
    const uint8_t* p = d + 1;
    if (d[0] == kEnumType) {
        if (*p == kTypeWord)
            p += kTypeWordBytes;
    } else if (IsRecord(d)) {
        uint32_t item;
        ReadDescriptorSize(p, &item);
        p += item;
        ReadCount(&p);
    } else {
        *length = 0;
        return p;
    }
    return ReadNameItem(&p, length);
}
