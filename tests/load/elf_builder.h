// Builds small big-endian MIPS ELF files with given sections, for debug
// formats that no GNU tool writes (the source-info pair) and for line
// programs of every kind.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using ByteString = std::vector<uint8_t>;

inline void PutWord(ByteString& b, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<uint8_t>(v >> shift));
}

inline void PutHalf(ByteString& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}

inline void PutText(ByteString& b, const std::string& text)
{
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0);
}

inline void Append(ByteString& b, const ByteString& more) { b.insert(b.end(), more.begin(), more.end()); }

struct BuiltSection {
    std::string name;
    uint32_t type;    // 1 PROGBITS, 0x7000001e MIPS_DWARF
    uint32_t flags;   // 2 allocated
    uint32_t address;
    ByteString bytes;
};

// Writes the file: the ELF header, the sections' contents, the section-name
// table and the section headers.
inline void WriteElf(const std::string& path, const std::vector<BuiltSection>& sections)
{
    ByteString names{0}, contents;
    std::vector<uint32_t> nameAt, offsetAt;
    for (const BuiltSection& s : sections) {
        nameAt.push_back(static_cast<uint32_t>(names.size()));
        PutText(names, s.name);
        offsetAt.push_back(52 + static_cast<uint32_t>(contents.size()));
        Append(contents, s.bytes);
    }
    uint32_t shstrName = static_cast<uint32_t>(names.size());
    PutText(names, ".shstrtab");
    uint32_t namesAt = 52 + static_cast<uint32_t>(contents.size());
    uint32_t shoff = namesAt + static_cast<uint32_t>(names.size());

    ByteString f{0x7F, 'E', 'L', 'F', 1, 2, 1};
    f.resize(16, 0);
    PutHalf(f, 2);   // ET_EXEC
    PutHalf(f, 8);   // EM_MIPS
    PutWord(f, 1);
    PutWord(f, 0x80000000);
    PutWord(f, 0);   // no program headers
    PutWord(f, shoff);
    PutWord(f, 0);
    PutHalf(f, 52);
    PutHalf(f, 32);
    PutHalf(f, 0);
    PutHalf(f, 40);
    PutHalf(f, static_cast<uint16_t>(sections.size() + 2));
    PutHalf(f, static_cast<uint16_t>(sections.size() + 1));
    Append(f, contents);
    Append(f, names);
    f.resize(f.size() + 40, 0);   // the null section
    auto header = [&](uint32_t name, uint32_t type, uint32_t flags, uint32_t address, uint32_t offset, uint32_t size) {
        for (uint32_t v : {name, type, flags, address, offset, size, 0u, 0u, 1u, 0u})
            PutWord(f, v);
    };
    for (size_t i = 0; i < sections.size(); ++i) {
        const BuiltSection& s = sections[i];
        header(nameAt[i], s.type, s.flags, s.address, offsetAt[i], static_cast<uint32_t>(s.bytes.size()));
    }
    header(shstrName, 3, 0, 0, namesAt, static_cast<uint32_t>(names.size()));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
}
