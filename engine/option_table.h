// Option descriptors: a settings command describes its options once, as a
// table of rows, and uses the table twice. ParseOptionArgs applies a command
// line (such as "ABP1 RD /W 1000") to the variables the rows point at, and
// RunOptDialog shows a modal dialog whose controls are filled from and read
// back into the same variables. A command line that fails and a dialog that
// is cancelled leave every variable as it was.
#pragma once

#include <cstddef>
#include <cstdint>

// How a row's data and aux are read, and what its control is. The widths
// 8/16/32 follow the three members of each family in order.
enum class OptionType : uint8_t {
    kNone = 0,       // a separator: no action
    kMasked8 = 1,    // data -> u8 value, aux -> u8 mask
    kMasked16 = 2,   // data -> u16, aux -> u16 mask
    kMasked32 = 3,   // data -> u32, aux -> u32 mask
    kMasked64 = 4,   // data -> u32[2] {low, high}, aux -> u32[2] masks
    kHex8 = 5,       // data -> u8
    kHex16 = 6,      // data -> u16; aux 2 shows two digits
    kHex32 = 7,      // data -> u32; aux the digit count shown (2, 4, else 8)
    kHex64 = 8,      // data -> the low u32, aux -> the high u32
    kDecimal8 = 9,
    kDecimal16 = 10,
    kDecimal32 = 11,
    kDouble = 12,   // data -> the high u32, aux -> the low u32
    kCheck8 = 13,   // check box: checked while data AND aux is non-zero
    kCheck16 = 14,
    kCheck32 = 15,
    kRadio8 = 16,   // radio button: checked while data equals aux
    kRadio16 = 17,
    kRadio32 = 18,
    kChoice8 = 19,   // combo-box item `text`: selected while data equals aux
    kChoice16 = 20,
    kChoice32 = 21,
    kCheckOff8 = 22,   // check box whose off state stores aux; the value row follows
    kCheckOff16 = 23,
    kCheckOff32 = 24,
    kHexGroup32 = 25,           // u32 hexadecimal that moves the keyword group on
    kCallback = 101,            // callback; its control's events call it
    kCallbackAfterRead = 102,   // as kCallback, after the controls were read back
    kCallbackOnSelect = 103,    // as kCallback, on a selection change only
    kStatic = 127,              // the control shows the text data points at
};

// Row flags.
constexpr uint8_t kOptDependantsWhileChecked = 0x01;     // the rows after this box
constexpr uint8_t kOptDependantsWhileUnchecked = 0x02;   // the same, inverted; a radio's start one later
constexpr uint8_t kOptEndOfDependants = 0x04;            // ends a run of dependants
constexpr uint8_t kOptGroupEnd = 0x08;                   // last row of a positional group
constexpr uint8_t kOptKeywordTakesValue = 0x10;          // the value after the keyword goes to the next row
constexpr uint8_t kOptSwitchesPrevious = 0x40;           // giving this value switches on the row before
constexpr uint8_t kOptDisabled = 0x80;                   // the control is disabled

// Callback phases.
constexpr int kOptPhaseSetUp = 0;   // dialog set-up
constexpr int kOptPhaseEvent = 1;   // an event of the row's control
constexpr int kOptPhaseRead = 2;    // command line, or dialog read-back
// Callback answers with a meaning of their own.
constexpr int kOptRefused = 0;                // the parse or the read-back ends
constexpr int kOptValueToNextRow = 0x1000;    // command line: the value goes to the next row
constexpr int kOptEnableDependants = 0x100;   // set-up: the row's dependants follow its box

// The apply row's control, and the dialog's buttons.
constexpr int16_t kOptApplyControl = 10;
constexpr int kOptOkButton = 10, kOptCancelButton = 11, kOptHelpButton = 9;

// A callback in the CPU command handlers' form: (dialog window or null for
// the command line, control, phase, aux).
using OptionCallback = int (*)(void* window, int control, int phase, intptr_t aux);

union OptionData {
    void* variable;            // by type: u8, u16 or u32 (two u32 for kMasked64)
    OptionCallback callback;   // kCallback...
    const char* text;          // kStatic
};

struct OptionDescriptor {
    const char* keyword;   // command-line keyword; null for a positional row
    int16_t control;       // dialog control id; 10 the apply row
    const char* text;      // item text of a choice row
    OptionType type;       // its top bit carries no meaning
    uint8_t flags;         // kOpt...
    OptionData data;
    intptr_t aux;   // value, mask, digit count, or a second variable
};

// The type without its meaningless top bit.
inline OptionType TypeOf(const OptionDescriptor& row)
{
    return static_cast<OptionType>(static_cast<uint8_t>(row.type) & 0x7F);
}

// Row builders, so that the tables read as the rows they are.
constexpr OptionDescriptor OptionRow(const char* keyword, int16_t control, OptionType type, void* variable,
                                     intptr_t aux = 0, uint8_t flags = 0, const char* text = "")
{
    return {keyword, control, text, type, flags, {.variable = variable}, aux};
}
constexpr OptionDescriptor CallbackRow(const char* keyword, int16_t control, OptionType type, OptionCallback callback,
                                       intptr_t aux = 0, uint8_t flags = 0)
{
    return {keyword, control, "", type, flags, {.callback = callback}, aux};
}
constexpr OptionDescriptor StaticRow(int16_t control, const char* text, uint8_t flags = 0)
{
    return {nullptr, control, "", OptionType::kStatic, flags, {.text = text}, 0};
}
// The aux word that points at a second variable.
inline intptr_t AuxPointer(void* variable) { return reinterpret_cast<intptr_t>(variable); }

// 1 except while the current command-line argument is negated with '!'.
extern uint16_t OptionPositiveFlag;

// Applies the rest of the command line at the parse cursor. 0 on failure
// (the message was shown, or a callback refused); else the apply row's
// answer, or 1 when the table has none.
int ParseOptionArgs(int count, OptionDescriptor* table);
// Runs the modal dialog on the template: 1 after OK, 0 after Cancel.
int RunOptDialog(int resource, int16_t helpContext, int count, OptionDescriptor* table);

// 0 when the keyword stands at the parse cursor (the cursor then moves past
// it), 1 otherwise.
int MatchOptionKeyword(const char* keyword);
// A hexadecimal number of up to 16 digits at the cursor, whatever the
// default radix, into the two words (high may be null: then an expression
// into low). Returns EngineErrorWord.
uint16_t ParseHex64(uint32_t* high, uint32_t* low);
// A masked hexadecimal number of up to 16 digits ('X' digits do not
// matter): value[] and mask[] as {low, high}. Returns EngineErrorWord.
uint16_t ParseHexMasked64(uint32_t value[2], uint32_t mask[2]);

// A callback that changes a variable of its own records it first, so that
// a failed command line or a cancelled dialog puts it back.
void NoteOptionWrite(void* variable, std::size_t size);

// The dialog's steps, for the callbacks that drive it further: the
// controls filled from the rows (phase 0 at set-up, 1 afterwards), the
// controls read back into the rows (id 10 for OK, which also runs the apply
// row; 0 otherwise; 0 when an error stays), and the dependants of row i.
int SetOptControls(int phase);
int GetOptControls(int id);
void EnableOptDependants(void* window, int row, int count, const OptionDescriptor* table);
