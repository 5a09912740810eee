// A 32-bit big-endian MIPS ELF executable read into memory: its loadable
// segments, entry point and symbol table, for loading into the simulator.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace oracle {

struct ElfSegment {
    uint32_t vaddr = 0;
    uint32_t paddr = 0;
    uint32_t memsz = 0;
    std::vector<uint8_t> bytes;   // p_filesz bytes, in file (target) order
};

struct ElfSection {
    std::string name;
    uint32_t type = 0;
    uint32_t addr = 0;
    uint32_t size = 0;
    std::vector<uint8_t> bytes;   // file contents (none for SHT_NOBITS)
};

struct ElfImage {
    uint32_t entry = 0;
    uint32_t flags = 0;
    std::vector<ElfSegment> segments;   // PT_LOAD only
    std::vector<ElfSection> sections;
    std::map<std::string, uint32_t> symbols;   // global and weak, by name

    std::optional<uint32_t> Symbol(const std::string& name) const;
    const ElfSection* Section(const std::string& name) const;
};

// Reads the file; on failure returns nothing and says why in *error.
std::optional<ElfImage> ReadElfImage(const std::string& path, std::string* error);

}   // namespace oracle
