// Shared by the option parser and the option dialog: the kinds of rows, the
// typed access to the variables rows point at, the journal that undoes what
// a failed command line or a cancelled dialog wrote, and the parse of one
// row's value.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/option_table.h"

inline bool IsValueType(OptionType t)
{
    const auto n = static_cast<uint8_t>(t);
    return (n >= 1 && n <= 12) || t == OptionType::kHexGroup32;
}
inline bool IsCallbackType(OptionType t)
{
    return t == OptionType::kCallback || t == OptionType::kCallbackAfterRead || t == OptionType::kCallbackOnSelect;
}
// The member of a family of three (check, radio, choice, check-off): 0 for
// 8 bits, 1 for 16, 2 for 32; -1 outside the family that starts at first.
inline int FamilyMember(OptionType t, OptionType first)
{
    const int n = static_cast<int>(t) - static_cast<int>(first);
    return n >= 0 && n < 3 ? n : -1;
}
inline std::size_t FamilyBytes(int member) { return std::size_t{1} << member; }

// The variable of `bytes` (1, 2 or 4) at p.
uint32_t LoadVariable(const void* p, std::size_t bytes);
// Stores the low bytes of value, noting the old value in the journal.
void StoreVariable(void* p, std::size_t bytes, uint32_t value);

// While one lives, every variable the option code changes is noted once;
// unless committed, its end puts them all back. The journals nest: a note
// goes to the innermost.
class OptionJournal {
public:
    OptionJournal();
    ~OptionJournal();
    OptionJournal(const OptionJournal&) = delete;
    OptionJournal& operator=(const OptionJournal&) = delete;

    void Commit() { count_ = 0; }
    static void Note(void* variable, std::size_t size);

private:
    static constexpr int kCapacity = 128;   // distinct variables of one parse or dialog
    struct Entry {
        void* variable;
        std::size_t size;
        uint8_t bytes[8];
    };
    Entry entries_[kCapacity];
    int count_ = 0;
    OptionJournal* outer_;
};

// Where ParseOptionArgs tries keywords and positional arguments next.
struct OptionParseStarts {
    int keyword = 0;
    int positional = 0;
};

// The value of row j at the parse cursor, as a command line or an edit
// control gives it; on a bad value EngineErrorWord is set and nothing is
// stored. starts is null in the dialog.
void ParseRowValue(OptionDescriptor* table, int j, OptionParseStarts* starts);
