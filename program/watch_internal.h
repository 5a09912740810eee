// Helpers shared by the watch list, the local list and the inspect code.
#pragma once

#include <cstdint>

#include "program/watch_list.h"

// The column of an expandable line's mark: 1 for a local's own line, 3 for
// a watch entry's, 3 + 2 x (level - 1) for a member, element or target.
unsigned MarkColumn(uint8_t level);

// Sets the mark of record `index` (applying a pending toggle): '-' when
// expanded, '+' when not. A record expanded just now gives back the flags
// of the records after it, saved and cleared for its children; collapsing
// removes its deeper records.
uint8_t* MarkExpandable(LineList& list, unsigned index);
// The children of `item` (shown on a line with `expression`) as lines from
// *next on at `level`; 1 when the list became full.
int ExpandListLine(LineList& list, unsigned* next, const FirstShownItemRecord& item, const char* expression,
                   uint8_t level);
// After the children of record `parent` (ending before `end`): the flags
// saved for the records that followed it go back on those after `end`, and
// the block is freed.
void RestoreChildFlags(LineList& list, unsigned parent, unsigned end, uint8_t* block);
// Blocks still held when an abort ended a fill are freed.
void FreeExpansionBlocks();

// Removes the records of records [from, from + count) moving the later
// ones' flags up; the freed ones at the end are cleared.
void RemoveRecords(LineList& list, unsigned from, unsigned count);
// The lines of watch entry `entry` leave the watch list's records.
void DropWatchEntryLines(int16_t entry);

// The name of register variable `location`: the register's, or FRn.
void RegisterVariableName(uint32_t location, char (&name)[8]);

// A C expression without assignment in the scope of pc with the validity
// range reset; the error word (0 when it evaluated), EngineErrorWord kept.
uint16_t EvaluateQuietly(ValueRecord* v, uint32_t pc, const char* text);
