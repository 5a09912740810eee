// What the frame-description reader's own files share: its statuses, the
// common entries (CIE) and the descriptions (FDE) of one .debug_frame
// section as read, and the interpreter of their instructions.
#pragma once

#include <cstdint>
#include <vector>

#include "program/dwarf2_frame.h"

enum class FrameStatus : uint8_t {
    Good,          // read
    Malformed,     // an entry runs past its length or the section
    Unsupported,   // a version, augmentation, address size or instruction the reader does not take
};

// A common information entry: what every description that points to it
// begins with.
struct CommonEntry {
    uint32_t offset;   // in the section
    uint32_t codeAlignment;
    int32_t dataAlignment;
    uint32_t returnColumn;
    uint32_t instructions;   // section offset of the initial instructions
    uint32_t instructionsEnd;
};

// A frame description entry: the code range it covers and its own
// instructions, after those of its common entry.
struct FrameEntry {
    uint32_t start;   // [start, end) of code addresses
    uint32_t end;
    uint32_t common;   // index of its common entry
    uint32_t instructions;
    uint32_t instructionsEnd;
};

// One section as read: its bytes and entries, the descriptions sorted by
// start address.
struct FrameSection {
    std::vector<uint8_t> bytes;
    std::vector<CommonEntry> commons;
    std::vector<FrameEntry> entries;
};

// The common entry whose body (after its length and id) lies in
// [at, end): Good with `entry` filled.
FrameStatus ReadCommonEntry(const FrameSection& section, uint32_t at, uint32_t end, CommonEntry* entry);
// The instructions [at, end) run from `row`, for the code from `location`
// up to and including pc; `initial` is the row after the common entry's
// instructions, which restore rules go back to.
FrameStatus RunFrameInstructions(const FrameSection& section, uint32_t at, uint32_t end, const CommonEntry& common,
                                 uint32_t location, uint32_t pc, const FrameRow& initial, FrameRow* row);
