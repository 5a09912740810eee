// Name handles: short names packed into the handle, others pooled.
#include <cstring>

#include "program/name_pool.h"

namespace {

// Setting this bit in a packed handle records a leading underscore that is not stored among the
// packed characters.
constexpr uint32_t kUnderscoreBit = 0x80000000;

// A first byte from 0x10 to 0x7F becomes the handle's top byte, so the top four bits are never
// zero, which is what IsPackedHandle tests.
bool Packable(uint8_t first) { return first >= 0x10 && first <= 0x7F; }

// Characters go in from the top byte down and zeros fill the rest; "ab" packs to 0x61620000.
NameHandle Pack(const char* chars, std::size_t n, uint32_t flag)
{
    uint32_t handle = 0;
    for (std::size_t i = 0; i < 4; ++i)
        handle = handle << 8 | (i < n ? static_cast<uint8_t>(chars[i]) : 0);
    return handle | flag;
}

}   // namespace

NameHandle MakeNameHandle(const char* name)
{
    std::size_t n = std::strlen(name);
    if (name[0] == '_') {
        // An underscore is followed by one to four packable characters; "_ab" becomes Pack("ab",
        // 2, kUnderscoreBit), which is 0xE1620000. A lone "_" and longer names are pooled instead.
        if (n <= 5 && n > 1 && Packable(static_cast<uint8_t>(name[1])))
            return Pack(name + 1, n - 1, kUnderscoreBit);
    } else if (n > 0 && n <= 4 && Packable(static_cast<uint8_t>(name[0]))) {
        return Pack(name, n, 0);
    }
    return NamePoolAdd(static_cast<uint32_t>(n + 1), name);
}

uint32_t GetNameText(NameHandle handle, char* buffer, std::size_t size)
{
    if (size == 0)
        return 0;
    if (!IsPackedHandle(handle)) {
        // Handle 0 copies nothing and yields length 1, an empty string.
        uint32_t length = handle ? CopyPoolText(handle, buffer, size) : 0;
        if (length == 0)
            length = 1;
        else if (length > size)
            length = static_cast<uint32_t>(size);
        buffer[length - 1] = 0;
        return length;
    }
    char text[6];
    std::size_t n = 0;
    uint8_t top = static_cast<uint8_t>(handle >> 24);
    if (top & 0x80) {
        text[n++] = '_';
        top &= 0x7F;
    }
    text[n++] = static_cast<char>(top);
    for (int shift = 16; shift >= 0; shift -= 8) {
        char c = static_cast<char>(handle >> shift);
        if (c == 0)
            break;
        text[n++] = c;
    }
    text[n] = 0;
    // The text is cut to fit the buffer; "_abcd" (n = 5) in a 4-byte buffer writes "_ab", then the
    // NUL, and returns 4.
    std::size_t length = n + 1 < size ? n + 1 : size;
    std::memcpy(buffer, text, length - 1);
    buffer[length - 1] = 0;
    return static_cast<uint32_t>(length);
}
