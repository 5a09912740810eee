#include "sample/dwarf_rewrite/elf_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace dwarf_rewrite {

Section* ElfFile::Find(const std::string& name) {
    for (Section& s : sections)
        if (s.name == name) return &s;
    return nullptr;
}

const Bytes& ElfFile::Contents(const std::string& name) {
    static const Bytes none;
    Section* s = Find(name);
    return s ? s->contents : none;
}

ElfFile ReadElf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot open " + path);
    ElfFile elf{Bytes{std::istreambuf_iterator<char>(in), {}}, {}};
    const Bytes& f = elf.bytes;
    if (f.size() < 52 || Be32(f, 0) != 0x7F454C46 || f[4] != 1 || f[5] != 2)
        Fail(path + " is not a 32-bit big-endian ELF file");
    uint32_t shoff = Be32(f, 32);
    uint16_t shnum = Be16(f, 48), shstrndx = Be16(f, 50);
    if (shstrndx >= shnum || size_t(shoff) + 40u * shnum > f.size()) Fail("bad section headers");
    uint32_t names = Be32(f, shoff + 40u * shstrndx + 16);
    for (uint16_t i = 0; i < shnum; ++i) {
        size_t sh = shoff + 40u * i;
        Section s;
        for (size_t o = names + Be32(f, sh); o < f.size() && f[o]; ++o) s.name += char(f[o]);
        s.header.assign(f.begin() + sh, f.begin() + sh + 40);
        uint32_t size = Be32(f, sh + 20);
        if (s.Type() != 8 /* NOBITS */ && s.Type() != 0) {
            if (size_t(s.Offset()) + size > f.size()) Fail("section " + s.name + " outside the file");
            s.contents.assign(f.begin() + s.Offset(), f.begin() + s.Offset() + size);
        }
        elf.sections.push_back(std::move(s));
    }
    return elf;
}

void RemoveSection(ElfFile& elf, size_t index) {
    elf.sections.erase(elf.sections.begin() + index);
    for (Section& s : elf.sections) {
        uint32_t link = Be32(s.header, 24);
        if (link > index) SetBe32(s.header, 24, link - 1);
    }
    uint16_t shstrndx = Be16(elf.bytes, 50);
    if (shstrndx > index) SetBe16(elf.bytes, 50, uint16_t(shstrndx - 1));
}

void WriteElf(ElfFile& elf, const std::string& path) {
    size_t tail = elf.bytes.size();
    for (const Section& s : elf.sections)
        if (s.Type() != 0 && !s.Allocated() && s.Type() != 8) tail = std::min<size_t>(tail, s.Offset());
    for (const Section& s : elf.sections)
        if (s.Allocated() && s.Type() != 8 && s.Offset() + s.contents.size() > tail)
            Fail("loadable section " + s.name + " after the debug sections");
    Bytes out(elf.bytes.begin(), elf.bytes.begin() + tail);
    for (Section& s : elf.sections) {
        if (s.Type() == 0 || s.Allocated() || s.Type() == 8) continue;
        uint32_t align = std::max<uint32_t>(1, Be32(s.header, 32));
        out.resize((out.size() + align - 1) / align * align);
        SetBe32(s.header, 16, uint32_t(out.size()));
        SetBe32(s.header, 20, uint32_t(s.contents.size()));
        out.insert(out.end(), s.contents.begin(), s.contents.end());
    }
    out.resize((out.size() + 3) / 4 * 4);
    SetBe32(out, 32, uint32_t(out.size()));
    SetBe16(out, 48, uint16_t(elf.sections.size()));
    SetBe16(out, 50, Be16(elf.bytes, 50));
    for (const Section& s : elf.sections) out.insert(out.end(), s.header.begin(), s.header.end());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    if (!file) Fail("cannot write " + path);
}

}  // namespace dwarf_rewrite
