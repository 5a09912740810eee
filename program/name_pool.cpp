// Name-pool entries: prefixes, adding, growing and storing long texts.
#include "program/name_pool.h"

#include <cstring>

#include "program/debug_store.h"

namespace {

constexpr uint32_t kLongPrefix = 128;   // lengths from here take 2 bytes
constexpr uint32_t kTextPiece = 2048;

uint32_t PrefixSize(uint32_t length) { return length < kLongPrefix ? 1 : 2; }

void WriteLongPrefix(uint8_t* p, uint32_t length)
{
    // The high bit of the first byte marks a 2-byte prefix holding a 15-bit length; 300 (0x12C) is
    // written as 0x81 0x2C.
    p[0] = static_cast<uint8_t>(length >> 8 | 0x80);
    p[1] = static_cast<uint8_t>(length);
}

// The page index goes in the upper 16 bits and the byte offset in the lower 16.
NameHandle HandleAt(uint32_t page, uint32_t offset) { return page << 16 | offset; }

// Opens a pool page when the newest one has no room for `length` bytes and
// a prefix.
bool MakeRoom(uint32_t length)
{
    PageTable& pool = NamePoolPages;
    // The 2 leaves room for the larger prefix, and the strict comparison keeps fill below
    // kPageSize.
    if (pool.fill + length + 2 < kPageSize)
        return true;
    return OpenTablePage(pool, false);
}

}   // namespace

NameHandle NamePoolAdd(uint32_t length, const void* bytes)
{
    if (length > kMaxPoolEntry || !MakeRoom(length))
        return 0;
    PageTable& pool = NamePoolPages;
    NameHandle handle = HandleAt(pool.used - 1, pool.fill);
    uint8_t* p = pool.pages[pool.used - 1] + pool.fill;
    // With null bytes only `length` bytes are reserved, and no prefix is written.
    if (bytes) {
        uint32_t prefix = PrefixSize(length);
        if (prefix == 1)
            p[0] = static_cast<uint8_t>(length);
        else
            WriteLongPrefix(p, length);
        std::memcpy(p + prefix, bytes, length);
        pool.fill += prefix;
    }
    pool.fill += length;
    return handle;
}

NameHandle NamePoolAppend(NameHandle entry, uint32_t length, const void* bytes)
{
    if (entry == 0)
        return NamePoolAdd(length, bytes);
    uint8_t* p = GetNamePoolPointer(entry);
    if (!p)
        return 0;
    uint32_t stored;
    ReadLengthPrefix(p, &stored);
    // Only entries with a 2-byte prefix can grow, because the prefix is rewritten in place and
    // must not change size.
    if (stored < kLongPrefix || stored + length > kMaxPoolEntry)
        return 0;
    PageTable& pool = NamePoolPages;
    // The entry can grow where it is only when it ends exactly at the newest page's fill.
    bool atEnd = (entry >> 16) == pool.used - 1 && (entry & 0xFFFF) + 2 + stored == pool.fill;
    // Otherwise the prefix and stored bytes are copied to the start of a new page, and the
    // returned handle names that copy.
    if (!atEnd || pool.fill + length + 2 >= kPageSize) {
        if (!OpenTablePage(pool, false))
            return 0;
        uint8_t* moved = pool.pages[pool.used - 1];
        std::memcpy(moved, p, stored + 2);
        p = moved;
        pool.fill = stored + 2;
        entry = HandleAt(pool.used - 1, 0);
    }
    std::memcpy(p + 2 + stored, bytes, length);
    pool.fill += length;
    // The prefix is rewritten last, once the new bytes are in place.
    WriteLongPrefix(p, stored + length);
    return entry;
}

NameHandle NamePoolStoreText(uint32_t length, const void* text)
{
    if (length == 0 || length > kMaxPoolEntry)
        return 0;
    // A short text takes a 1-byte prefix, which NamePoolAppend refuses, so it is added in one go.
    if (length < kLongPrefix)
        return NamePoolAdd(length, text);
    // The text may lie in the pool itself, where a moved entry could
    // overwrite it: each piece goes through a buffer of its own.
    uint8_t piece[kTextPiece];
    auto* source = static_cast<const uint8_t*>(text);
    NameHandle handle = 0;
    // Because length is at least kLongPrefix, the first piece is too, so the entry starts with the
    // 2-byte prefix that later appends need. Example: 5000 bytes go in as 2048, 2048 and 904.
    for (uint32_t done = 0; done < length;) {
        uint32_t n = length - done < kTextPiece ? length - done : kTextPiece;
        std::memcpy(piece, source + done, n);
        handle = NamePoolAppend(handle, n, piece);
        if (handle == 0)
            return 0;
        done += n;
    }
    return handle;
}

uint8_t* GetNamePoolPointer(NameHandle handle)
{
    uint32_t page = handle >> 16;
    uint32_t offset = handle & 0xFFFF;
    if (handle == 0 || IsPackedHandle(handle) || page >= NamePoolPages.used || offset >= kPageSize)
        return nullptr;
    return NamePoolPages.pages[page] + offset;
}

bool PoolEntryFits(NameHandle handle)
{
    const uint8_t* p = GetNamePoolPointer(handle);
    if (!p)
        return false;
    const PageTable& pool = NamePoolPages;
    uint32_t offset = handle & 0xFFFF;
    uint32_t limit = (handle >> 16) == pool.used - 1 ? pool.fill : kPageSize;
    // The one or two prefix bytes must lie inside the limit before ReadLengthPrefix reads them.
    if (offset >= limit || offset + PrefixSize(p[0] & 0x80 ? kLongPrefix : 0) > limit)
        return false;
    uint32_t length;
    const uint8_t* bytes = ReadLengthPrefix(p, &length);
    // The prefix and the stored bytes must together end at or before the limit.
    return offset + static_cast<uint32_t>(bytes - p) + length <= limit;
}

const uint8_t* ReadLengthPrefix(const uint8_t* p, uint32_t* length)
{
    if (p[0] & 0x80) {
        *length = (p[0] & 0x7Fu) << 8 | p[1];
        return p + 2;
    }
    *length = p[0];
    return p + 1;
}

uint8_t* ReadLengthPrefix(uint8_t* p, uint32_t* length)
{
    return const_cast<uint8_t*>(ReadLengthPrefix(static_cast<const uint8_t*>(p), length));
}

uint32_t CopyPoolText(NameHandle handle, void* buffer, std::size_t size)
{
    const uint8_t* p = GetNamePoolPointer(handle);
    if (!p)
        return 0;
    uint32_t length;
    p = ReadLengthPrefix(p, &length);
    // No NUL is added here, and the returned stored length may exceed size, so the caller must
    // clamp.
    std::memcpy(buffer, p, length < size ? length : size);
    return length;
}

const char* PooledText(NameHandle handle)
{
    const uint8_t* p = GetNamePoolPointer(handle);
    if (!p)
        return nullptr;
    uint32_t length;
    // Names pooled by MakeNameHandle carry their NUL, so the bytes can be read as a C string.
    return reinterpret_cast<const char*>(ReadLengthPrefix(p, &length));
}
