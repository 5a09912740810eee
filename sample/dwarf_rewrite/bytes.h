// Byte-level helpers of dwarf_rewrite: big-endian words and LEB128.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace dwarf_rewrite {

using Bytes = std::vector<uint8_t>;

[[noreturn]] inline void Fail(const std::string& why) { throw std::runtime_error(why); }

inline uint32_t Be32(const Bytes& b, size_t o) {
    if (o + 4 > b.size()) Fail("read past the end");
    return uint32_t(b[o]) << 24 | uint32_t(b[o + 1]) << 16 | uint32_t(b[o + 2]) << 8 | b[o + 3];
}
inline uint16_t Be16(const Bytes& b, size_t o) {
    if (o + 2 > b.size()) Fail("read past the end");
    return uint16_t(b[o] << 8 | b[o + 1]);
}
inline void PutBe32(Bytes& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

inline uint64_t Uleb(const Bytes& b, size_t& o) {
    uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
        if (o >= b.size()) Fail("LEB128 past the end");
        uint8_t byte = b[o++];
        v |= uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return v;
    }
}
inline int64_t Sleb(const Bytes& b, size_t& o) {
    int64_t v = 0;
    int shift = 0;
    uint8_t byte;
    do {
        if (o >= b.size()) Fail("LEB128 past the end");
        byte = b[o++];
        v |= int64_t(byte & 0x7F) << shift;
        shift += 7;
    } while (byte & 0x80);
    if (shift < 64 && (byte & 0x40)) v |= -(int64_t(1) << shift);
    return v;
}
inline void PutUleb(Bytes& out, uint64_t v) {
    do {
        uint8_t byte = v & 0x7F;
        v >>= 7;
        out.push_back(v ? byte | 0x80 : byte);
    } while (v);
}
inline void PutSleb(Bytes& out, int64_t v) {
    for (bool more = true; more;) {
        uint8_t byte = v & 0x7F;
        v >>= 7;
        more = !((v == 0 && !(byte & 0x40)) || (v == -1 && (byte & 0x40)));
        out.push_back(more ? byte | 0x80 : byte);
    }
}

inline void SetBe32(Bytes& b, size_t o, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(o + i) = uint8_t(v >> (24 - 8 * i));
}
inline void SetBe16(Bytes& b, size_t o, uint16_t v) {
    b.at(o) = uint8_t(v >> 8);
    b.at(o + 1) = uint8_t(v);
}

}  // namespace dwarf_rewrite
