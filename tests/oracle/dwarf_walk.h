// A small reader of DWARF 2 .debug_info over every form of DWARF 2, for
// checking debug information as gcc writes it: every DIE with its offset,
// tag, depth, name (inline or from .debug_str) and the raw bytes of its
// attributes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace oracle {

struct DwarfDie {
    uint32_t offset = 0;   // in .debug_info
    uint32_t tag = 0;
    int depth = 0;
    std::string name;
    std::map<uint32_t, std::vector<uint8_t>> attributes;   // attribute -> value bytes
    std::map<uint32_t, uint32_t> references;               // attribute -> absolute DIE offset
};

// One entry of a .debug_loc list, its addresses as stored (relative to the
// unit's base address).
struct LocationEntry {
    uint32_t begin = 0, end = 0;
    std::vector<uint8_t> expression;
};
std::vector<LocationEntry> LocationList(const std::vector<uint8_t>& loc, size_t offset);

// The SLEB128 number at bytes[o].
int64_t Sleb(const std::vector<uint8_t>& bytes, size_t o);

// The abbreviation codes of the table at `offset`, in table order.
std::vector<uint64_t> AbbrevCodes(const std::vector<uint8_t>& abbrev, size_t offset);

// Reads every unit; returns false with *error on a form DWARF 2 does not
// have or a value running past its unit.
bool WalkDwarfInfo(const std::vector<uint8_t>& info, const std::vector<uint8_t>& abbrev,
                   const std::vector<uint8_t>& strings, std::vector<DwarfDie>* dies, std::string* error);

}   // namespace oracle
