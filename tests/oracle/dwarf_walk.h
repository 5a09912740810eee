// A small reader of DWARF 2 .debug_info over the forms the debugger's reader
// takes (addr, block1, data1, data2, data4, flag, ref4, ref_addr, sdata,
// string, udata), for
// checking its debug information: every DIE with its offset, tag, depth,
// name and the raw bytes of its attributes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace oracle {

struct DwarfDie {
    uint32_t offset = 0;  // in .debug_info
    uint32_t tag = 0;
    int depth = 0;
    std::string name;
    std::map<uint32_t, std::vector<uint8_t>> attributes;  // attribute -> value bytes
    std::map<uint32_t, uint32_t> references;              // attribute -> absolute DIE offset
};

// The abbreviation codes of the table at `offset`, in table order.
std::vector<uint64_t> AbbrevCodes(const std::vector<uint8_t>& abbrev, size_t offset);

// Reads every unit; returns false with *error on any other form or a value
// running past its unit.
bool WalkDwarfInfo(const std::vector<uint8_t>& info, const std::vector<uint8_t>& abbrev,
                   std::vector<DwarfDie>* dies, std::string* error);

}  // namespace oracle
