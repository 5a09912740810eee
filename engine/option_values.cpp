// The variables behind the option rows: typed loads and stores, the journal
// that can put them back, and the parse of one row's value.
#include <cstring>

#include "engine/console.h"
#include "engine/interpreter.h"
#include "engine/option_internal.h"
#include "target/emu_breakpoints.h"

namespace {

// The innermost live journal; while it is null, notes are dropped.
OptionJournal* CurrentJournal = nullptr;

uint32_t* Word(void* p) { return static_cast<uint32_t*>(p); }
uint32_t* AuxWord(const OptionDescriptor& row) { return reinterpret_cast<uint32_t*>(row.aux); }

// The width of the variable of a plain value row.
std::size_t ValueBytes(OptionType t)
{
    // Every other value type stores 4 bytes: the 32-bit, 64-bit and double variables, and type 25.
    switch (t) {
    case OptionType::kMasked8:
    case OptionType::kHex8:
    case OptionType::kDecimal8:
        return 1;
    case OptionType::kMasked16:
    case OptionType::kHex16:
    case OptionType::kDecimal16:
        return 2;
    default:
        return 4;
    }
}

void StorePair(uint32_t* low, uint32_t* high, uint32_t lowValue, uint32_t highValue)
{
    StoreVariable(low, 4, lowValue);
    StoreVariable(high, 4, highValue);
}

// The value in the row's own form (the 'P:' form excepted); a bad value
// sets EngineErrorWord and stores nothing.
void ParseTypedValue(OptionDescriptor& row)
{
    void* data = row.data.variable;
    switch (TypeOf(row)) {
    case OptionType::kMasked8: {
        uint32_t mask = 0;
        // Parsed with the 16-bit mask parser, of which only the low byte of value and mask is
        // stored; the mask goes to the variable that aux points at.
        const uint32_t value = ParseMask16(&mask);
        if (!EngineErrorWord) {
            StoreVariable(data, 1, value);
            StoreVariable(reinterpret_cast<void*>(row.aux), 1, mask);
        }
        return;
    }
    case OptionType::kMasked16:
    case OptionType::kMasked32: {
        const std::size_t bytes = ValueBytes(TypeOf(row));
        uint32_t mask = 0;
        const uint32_t value = bytes == 2 ? ParseMask16(&mask) : ParseMask32(&mask);
        if (!EngineErrorWord) {
            StoreVariable(data, bytes, value);
            StoreVariable(reinterpret_cast<void*>(row.aux), bytes, mask);
        }
        return;
    }
    case OptionType::kMasked64: {
        uint32_t value[2], mask[2];
        // Both results come back as {low, high}: the value words go to data[0] and data[1], and
        // the masks to the two words at aux.
        if (ParseHexMasked64(value, mask) == 0) {
            StorePair(Word(data), Word(data) + 1, value[0], value[1]);
            StorePair(AuxWord(row), AuxWord(row) + 1, mask[0], mask[1]);
        }
        return;
    }
    case OptionType::kHex64: {
        uint32_t high = 0, low = 0;
        // Low word to data, high word to the separate word at aux.
        if (ParseHex64(&high, &low) == 0)
            StorePair(Word(data), AuxWord(row), low, high);
        return;
    }
    case OptionType::kDecimal8:
    case OptionType::kDecimal16:
    case OptionType::kDecimal32: {
        const uint32_t value = ParseDecimalArg();
        if (!EngineErrorWord)
            StoreVariable(data, ValueBytes(TypeOf(row)), value);
        return;
    }
    case OptionType::kDouble: {
        double value = 0;
        ParseFloatArg(&value);
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        // The low 32 bits of the double go to aux's word and the high 32 bits to data's.
        if (!EngineErrorWord)
            StorePair(AuxWord(row), Word(data), static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32));
        return;
    }
    default: {   // hexadecimal 5, 6, 7 and 25: an argument in the default radix
        const uint32_t value = ParseNextArg();
        if (!EngineErrorWord)
            StoreVariable(data, ValueBytes(TypeOf(row)), value);
        return;
    }
    }
}

// Type 25 moves the keyword group on: by one row when the value's row is
// not after the keyword start, by two when it is.
void MoveGroupOn(int j, OptionParseStarts* starts)
{
    // With keyword start 3, j = 3 gives 4 and j = 5 gives 5; the positional start then follows the
    // keyword start.
    starts->keyword += j <= starts->keyword ? 1 : 2;
    starts->positional = starts->keyword;
}

}   // namespace

uint32_t LoadVariable(const void* p, std::size_t bytes)
{
    // Any width other than 1 or 2 is read as 4 bytes.
    switch (bytes) {
    case 1:
        return *static_cast<const uint8_t*>(p);
    case 2:
        return *static_cast<const uint16_t*>(p);
    default:
        return *static_cast<const uint32_t*>(p);
    }
}

void StoreVariable(void* p, std::size_t bytes, uint32_t value)
{
    // Noted before the write, so the journal keeps the value from before the first change.
    OptionJournal::Note(p, bytes);
    switch (bytes) {
    case 1:
        *static_cast<uint8_t*>(p) = static_cast<uint8_t>(value);
        break;
    case 2:
        *static_cast<uint16_t*>(p) = static_cast<uint16_t>(value);
        break;
    default:
        *static_cast<uint32_t*>(p) = value;
        break;
    }
}

OptionJournal::OptionJournal()
    : outer_(CurrentJournal)
{
    // Journals form a stack through outer_; since they are locals, they end in reverse order of
    // creation.
    CurrentJournal = this;
}

OptionJournal::~OptionJournal()
{
    // Restored newest first; after Commit count_ is 0 and nothing is restored.
    for (int i = count_ - 1; i >= 0; --i)
        std::memcpy(entries_[i].variable, entries_[i].bytes, entries_[i].size);
    CurrentJournal = outer_;
}

void OptionJournal::Note(void* variable, std::size_t size)
{
    OptionJournal* j = CurrentJournal;
    // Null variables and widths above 8 bytes are not recorded.
    if (!j || !variable || size > sizeof(Entry::bytes))
        return;
    for (int i = 0; i < j->count_; ++i)
        if (j->entries_[i].variable == variable && j->entries_[i].size >= size)
            return;   // the value before the first change is the one to restore
    // Once 128 variables are noted, further variables are not recorded and stay changed.
    if (j->count_ == kCapacity)
        return;
    Entry& e = j->entries_[j->count_++];
    e.variable = variable;
    e.size = size;
    std::memcpy(e.bytes, variable, size);
}

void NoteOptionWrite(void* variable, std::size_t size) { OptionJournal::Note(variable, size); }

void ParseRowValue(OptionDescriptor* table, int j, OptionParseStarts* starts)
{
    OptionDescriptor& row = table[j];
    SkipBlanksAtCursor();
    // Check, radio, choice, callback and static rows cannot take a value.
    if (!IsValueType(TypeOf(row))) {
        EngineErrorWord = 1;
        return;
    }
    // In the "P:" form the expression is stored into data only, at the row's width (4 bytes for
    // the 64-bit and double rows); the aux words stay untouched.
    if (MatchOptionKeyword("P") == 0) {
        // 'P', ':' and an expression, in any row of a value.
        const uint32_t value = EvalArgument();
        if (!EngineErrorWord)
            StoreVariable(row.data.variable, ValueBytes(TypeOf(row)), value);
    } else {
        ParseTypedValue(row);
    }
    if (EngineErrorWord)
        return;
    // starts is null in the dialog, so only the command line moves the group on.
    if (starts && TypeOf(row) == OptionType::kHexGroup32)
        MoveGroupOn(j, starts);
    // After a good value, a check row before it gets its aux bits set, or a callback row before it
    // gets a read-phase call whose answer is ignored; any other row type is left alone.
    if ((row.flags & kOptSwitchesPrevious) && j > 0) {
        OptionDescriptor& before = table[j - 1];
        const int check = FamilyMember(TypeOf(before), OptionType::kCheck8);
        if (check >= 0) {
            const std::size_t bytes = FamilyBytes(check);
            StoreVariable(before.data.variable, bytes,
                          LoadVariable(before.data.variable, bytes) | static_cast<uint32_t>(before.aux));
        } else if (IsCallbackType(TypeOf(before))) {
            before.data.callback(nullptr, before.control, kOptPhaseRead, before.aux);
        }
    }
}
