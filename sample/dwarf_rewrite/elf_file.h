// The sections of a 32-bit big-endian ELF executable, read and written
// again with new contents for its non-loadable sections.
#pragma once

#include <string>
#include <vector>

#include "sample/dwarf_rewrite/bytes.h"

namespace dwarf_rewrite {

struct Section {
    std::string name;
    Bytes header;  // the 40-byte section header
    Bytes contents;
    uint32_t Type() const { return Be32(header, 4); }
    uint32_t Offset() const { return Be32(header, 16); }
    bool Allocated() const { return Be32(header, 8) & 2; }
};

struct ElfFile {
    Bytes bytes;
    std::vector<Section> sections;

    Section* Find(const std::string& name);
    const Bytes& Contents(const std::string& name);
};

ElfFile ReadElf(const std::string& path);

// Drops section `index`, renumbering the links to the sections after it.
void RemoveSection(ElfFile& elf, size_t index);

// Writes the file; the sections that follow the loadable contents are laid
// out again, then the section header table.
void WriteElf(ElfFile& elf, const std::string& path);

}  // namespace dwarf_rewrite
