// Writes MIPS COFF files from a description, as the format's published
// layout has them (big-endian): the file header, an a.out optional header,
// section headers with their contents and line-number tables, and the
// symbol table (18-byte symbols with their auxiliary entries) with its
// string table. No GNU tool writes this format any more.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "load/elf_builder.h"

namespace coff {

// Storage classes go into the one-byte class field that Write puts after each symbol's type.
enum StorageClass : uint8_t {
    C_AUTO = 1,
    C_EXT = 2,
    C_STAT = 3,
    C_REG = 4,
    C_MOS = 8,
    C_ARG = 9,
    C_STRTAG = 10,
    C_MOU = 11,
    C_UNTAG = 12,
    C_TPDEF = 13,
    C_ENTAG = 15,
    C_MOE = 16,
    C_REGPARM = 17,
    C_FIELD = 18,
    C_BLOCK = 100,
    C_FCN = 101,
    C_EOS = 102,
    C_FILE = 103,
};
enum BasicType : uint16_t {
    T_NULL = 0,
    T_CHAR = 2,
    T_SHORT = 3,
    T_INT = 4,
    T_LONG = 5,
    T_FLOAT = 6,
    T_DOUBLE = 7,
    T_STRUCT = 8,
    T_UNION = 9,
    T_ENUM = 10,
    T_UCHAR = 12,
    T_USHORT = 13,
    T_UINT = 14,
    T_ULONG = 15,
};
enum Derived : uint16_t { DT_NON = 0, DT_PTR = 1, DT_FCN = 2, DT_ARY = 3 };

// n_type of a basic type under derived types, the first (outermost) first.
inline uint16_t Derive(uint16_t basic, std::vector<uint16_t> derived = {})
{
    // Each derived type takes two bits above the four bits of the basic type, the first at bit 4.
    // For example, T_INT with {DT_ARY, DT_ARY} gives 4 | 3<<4 | 3<<6 = 0xF4.
    uint16_t t = basic;
    for (size_t i = 0; i < derived.size(); ++i)
        t |= static_cast<uint16_t>(derived[i] << (4 + 2 * i));
    return t;
}

// An auxiliary entry is 18 bytes, the size of one symbol entry. Word and Half write big-endian at
// a byte offset, and bytes.at throws std::out_of_range past byte 17.
struct Aux {
    ByteString bytes = ByteString(18, 0);
    Aux& Word(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.at(at + i) = static_cast<uint8_t>(v >> (24 - 8 * i));
        return *this;
    }
    Aux& Half(size_t at, uint16_t v)
    {
        bytes.at(at) = static_cast<uint8_t>(v >> 8);
        bytes.at(at + 1) = static_cast<uint8_t>(v);
        return *this;
    }
    Aux& Text(const std::string& s)
    {
        // At most 14 bytes are copied. A 14-character name fills the field with no zero after it.
        for (size_t i = 0; i < s.size() && i < 14; ++i)
            bytes.at(i) = static_cast<uint8_t>(s[i]);
        return *this;
    }
};
// The auxiliary entries the reader uses.
inline Aux TagAux(uint32_t tag, uint16_t size) { return Aux().Word(0, tag).Half(6, size); }
// The array's size goes at offset 6 and up to four dimensions go at 8, 10, 12 and 14. Any further
// dimensions are dropped.
inline Aux ArrayAux(uint16_t size, std::vector<uint16_t> dimensions)
{
    Aux a = Aux().Half(6, size);
    for (size_t k = 0; k < dimensions.size() && k < 4; ++k)
        a.Half(8 + 2 * k, dimensions[k]);
    return a;
}
inline Aux FunctionAux(uint32_t size, uint32_t lines, uint32_t end)
{
    return Aux().Word(4, size).Word(8, lines).Word(12, end);
}
inline Aux BlockAux(uint16_t line, uint32_t end = 0) { return Aux().Half(4, line).Word(12, end); }
inline Aux FieldAux(uint8_t width) { return Aux().Half(6, width); }

// A section number below zero is kept signed here and written as its 16-bit pattern. Each entry in
// aux takes a symbol index of its own.
struct Symbol {
    std::string name;
    uint32_t value;
    int16_t section;
    uint16_t type;
    uint8_t storageClass;
    std::vector<Aux> aux;
};

struct Section {
    std::string name;
    uint32_t paddr, vaddr;
    ByteString contents;
    // Each pair is written as a 4-byte word and then a 2-byte half, so each takes 6 bytes.
    std::vector<std::pair<uint32_t, uint16_t>> lines;   // {address or symbol index, line}
    uint32_t flags = 0x20;
};

struct Description {
    uint16_t magic = 0x0160;
    ByteString optionalHeader = ByteString(28, 0);
    std::vector<Section> sections;
    std::vector<Symbol> symbols;
};

// The symbol index a symbol will have: the count of entries before it.
inline uint32_t IndexOf(const std::vector<Symbol>& symbols, size_t position)
{
    // Auxiliary entries count, so with one aux each on symbols 0 and 1, position 2 gets index 4.
    uint32_t index = 0;
    for (size_t i = 0; i < position; ++i)
        index += 1 + static_cast<uint32_t>(symbols[i].aux.size());
    return index;
}

struct Layout {
    ByteString bytes;
    // Tests patch entries at this offset plus 18 times the symbol index.
    uint32_t symbolTable;   // its file offset
    uint32_t symbolCount;
};

inline Layout Write(const Description& d)
{
    // The file header is 20 bytes, then the optional header, then 40 bytes for each section
    // header. With two sections and 28 bytes of optional header this gives 20+28+80 = 128.
    const uint32_t headers = 20 + static_cast<uint32_t>(d.optionalHeader.size()) + 40 * uint32_t(d.sections.size());
    ByteString body;
    std::vector<uint32_t> contentAt, linesAt;
    for (const Section& s : d.sections) {
        // Each offset is taken before the contents are appended, so it points at the section's
        // first byte.
        contentAt.push_back(headers + static_cast<uint32_t>(body.size()));
        Append(body, s.contents);
    }
    for (const Section& s : d.sections) {
        // Line tables follow all the contents. A section with no lines gets pointer 0.
        linesAt.push_back(s.lines.empty() ? 0 : headers + static_cast<uint32_t>(body.size()));
        for (const auto& [address, line] : s.lines) {
            PutWord(body, address);
            PutHalf(body, line);
        }
    }
    // The body is padded to a multiple of four so that the symbol table starts on a word boundary.
    while (body.size() % 4)
        body.push_back(0);
    const uint32_t symbolTable = headers + static_cast<uint32_t>(body.size());
    // The string table opens with a 4-byte length, so the first long name sits at offset 4.
    ByteString strings(4, 0);
    uint32_t count = 0;
    for (const Symbol& s : d.symbols) {
        // Names over 8 bytes are written as a zero word and then their string-table offset. An
        // 8-byte name fills the field with no terminator.
        if (s.name.size() > 8) {
            PutWord(body, 0);
            PutWord(body, static_cast<uint32_t>(strings.size()));
            PutText(strings, s.name);
        } else {
            for (size_t i = 0; i < 8; ++i)
                body.push_back(i < s.name.size() ? static_cast<uint8_t>(s.name[i]) : 0);
        }
        PutWord(body, s.value);
        PutHalf(body, static_cast<uint16_t>(s.section));
        PutHalf(body, s.type);
        body.push_back(s.storageClass);
        body.push_back(static_cast<uint8_t>(s.aux.size()));
        for (const Aux& a : s.aux)
            Append(body, a.bytes);
        // Counting entries and their aux entries keeps this total equal to IndexOf over all the
        // symbols.
        count += 1 + static_cast<uint32_t>(s.aux.size());
    }
    for (int i = 0; i < 4; ++i)
        strings[i] = static_cast<uint8_t>(strings.size() >> (24 - 8 * i));
    Append(body, strings);

    ByteString f;
    PutHalf(f, d.magic);
    PutHalf(f, static_cast<uint16_t>(d.sections.size()));
    // The time stamp is left zero.
    PutWord(f, 0);
    PutWord(f, d.symbols.empty() ? 0 : symbolTable);
    PutWord(f, count);
    PutHalf(f, static_cast<uint16_t>(d.optionalHeader.size()));
    PutHalf(f, 0x0207);
    Append(f, d.optionalHeader);
    for (size_t i = 0; i < d.sections.size(); ++i) {
        const Section& s = d.sections[i];
        for (size_t k = 0; k < 8; ++k)
            f.push_back(k < s.name.size() ? static_cast<uint8_t>(s.name[k]) : 0);
        // The fields are the physical address, virtual address, size, content offset (0 when
        // empty), relocation offset (0) and line-table offset.
        for (uint32_t v : {s.paddr, s.vaddr, static_cast<uint32_t>(s.contents.size()),
                           s.contents.empty() ? 0u : contentAt[i], 0u, linesAt[i]})
            PutWord(f, v);
        PutHalf(f, 0);
        PutHalf(f, static_cast<uint16_t>(s.lines.size()));
        PutWord(f, s.flags);
    }
    // The offsets computed from headers hold because f now has exactly that many bytes.
    Append(f, body);
    return {f, symbolTable, count};
}

}   // namespace coff
