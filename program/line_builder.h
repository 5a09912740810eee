// The builder state of the module being filled: kept apart from its record
// while line entries go in, written back by FinishModuleLines.
#pragma once

#include <cstdint>

#include "program/modules.h"

struct LineBuilderState {
    bool open;         // a module is being filled
    uint32_t module;   // the one it fills, whatever lookups do to CurrentModule
    uint32_t lineCount;
    uint32_t low;
    uint32_t high;
    uint32_t lastAddress;   // 0xFFFFFFFF before the first entry
    uint32_t lastLine;      // kNoNewestLine: the next row is an entry of its own
    uint32_t maxLine;
    uint16_t unsorted;
    uint16_t blockCount;
};
extern LineBuilderState LineBuilder;
constexpr uint32_t kNoNewestLine = 0xFFFFFFFF;

// Opens the builder on the current module: fresh (null) or from its record.
void StartLineBuilder(const SourceModule* reopened);
// Writes an open builder back into the module it fills.
void SaveLineBuilder();
void ForgetLineBuilder();
