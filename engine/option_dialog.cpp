// The option dialog: a modal dialog whose controls are filled from the
// option rows, whose events run the rows' callbacks and dependants, and
// whose OK reads the controls back through the rows. What it changed is put
// back when it is cancelled.
#include <cstdio>
#include <cstring>

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/memory_display.h"
#include "engine/option_internal.h"
#include "platform/system/dialog_controls.h"
#include "platform/system/string_resource.h"
#include "resources/message_ids.h"
#include "target/emu_breakpoints.h"
#include "target/emulator_calls.h"

namespace {

// The longest edit text ReadRowValue parses; a longer one sets kMessageEditTooLong.
constexpr unsigned kEditTextLimit = 31;
// A set-up callback may ask for the set-up to start again; a few times.
constexpr int kMaxSetUpRestarts = 4;

// One running dialog: its rows, its help context and its window, which each handler call stores
// again.
struct OptDialog {
    int count;
    OptionDescriptor* table;
    int16_t helpContext;
    void* window = nullptr;
};
// The innermost running dialog; RunOptDialog saves and restores the outer one, and SetOptControls
// and GetOptControls act only on this one.
OptDialog* Current = nullptr;

// Bytes that LoadVariable reads for the 8- and 16-bit value types; every other type is read as 4.
std::size_t ValueWidth(OptionType t)
{
    switch (t) {
    case OptionType::kHex8:
    case OptionType::kDecimal8:
        return 1;
    case OptionType::kHex16:
    case OptionType::kDecimal16:
        return 2;
    default:
        return 4;
    }
}

// The edit text of a value row at set-up.
void FormatRowValue(const OptionDescriptor& row, char* text, std::size_t size)
{
    // row.text is a prefix written before the value; for masked, hex-64 and double rows, aux
    // points at the mask or at the second word.
    const void* data = row.data.variable;
    const auto* words = static_cast<const uint32_t*>(data);
    const auto* aux = reinterpret_cast<const uint32_t*>(row.aux);
    switch (TypeOf(row)) {
    case OptionType::kMasked8:
    case OptionType::kMasked16: {
        const std::size_t bytes = TypeOf(row) == OptionType::kMasked8 ? 1 : 2;
        FormatMaskedValue(text, size, LoadVariable(data, bytes),
                          LoadVariable(reinterpret_cast<const void*>(row.aux), bytes), 4);
        return;
    }
    case OptionType::kMasked32:
        FormatMaskedValue(text, size, words[0], aux[0], 8);
        return;
    case OptionType::kMasked64:
        // High word first: words[1] with its mask, then words[0], 16 digits in all.
        FormatMaskedValue(text, size, words[1], aux[1], 8);
        FormatMaskedValue(text + std::strlen(text), size - std::strlen(text), words[0], aux[0], 8);
        return;
    case OptionType::kHex8:
        FormatToBuffer(text, size, "%s%02X", row.text, LoadVariable(data, 1));
        return;
    case OptionType::kHex16:
    case OptionType::kHex32: {
        const uint32_t v = LoadVariable(data, ValueWidth(TypeOf(row)));
        // aux narrows a hex row's digits: 2 shows the low byte, and 4 or a 16-bit row shows the
        // low word; e.g. 0x1234 with aux 2 shows "34".
        if (row.aux == 2)
            FormatToBuffer(text, size, "%s%02X", row.text, v & 0xFF);
        else if (row.aux == 4 || TypeOf(row) == OptionType::kHex16)
            FormatToBuffer(text, size, "%s%04X", row.text, v & 0xFFFF);
        else
            FormatToBuffer(text, size, "%s%08X", row.text, v);
        return;
    }
    case OptionType::kHex64:
        // The high word comes from aux and the low word from the variable.
        FormatToBuffer(text, size, "%s%08X%08X", row.text, *aux, words[0]);
        return;
    case OptionType::kDecimal8:
    case OptionType::kDecimal16:
        FormatToBuffer(text, size, "%s%d", row.text, LoadVariable(data, ValueWidth(TypeOf(row))));
        return;
    case OptionType::kDecimal32:
        FormatToBuffer(text, size, "%s%ld", row.text, words[0]);
        return;
    case OptionType::kDouble: {
        // The variable holds the high half of the double's bits, and aux points at the low half.
        const uint64_t bits = (uint64_t{words[0]} << 32) | *aux;
        double value;
        std::memcpy(&value, &bits, sizeof value);
        char real[kRealTextSize];
        FormatRealValue(value, real, 15);
        FormatToBuffer(text, size, "%s%s", row.text, real);
        return;
    }
    default:   // kHexGroup32
        FormatToBuffer(text, size, "%s%08X", row.text, words[0]);
        return;
    }
}

// The index of the item with exactly the text, or -1.
int FindItem(void* window, int control, const char* text)
{
    char item[kLineBufferSize];
    // Finds the first item whose text matches exactly, case included.
    for (int i = 0, n = ControlItemCount(window, control); i < n; ++i) {
        ControlItemText(window, control, i, item, sizeof item);
        if (std::strcmp(item, text) == 0)
            return i;
    }
    return -1;
}

bool SelectedItemIs(void* window, int control, const char* text)
{
    char item[kLineBufferSize];
    const int selected = SelectedControlItem(window, control);
    // False when nothing is selected or when the item's text cannot be read.
    return selected >= 0 && ControlItemText(window, control, selected, item, sizeof item) >= 0 &&
        std::strcmp(item, text) == 0;
}

bool FlagsFollowBox(const OptionDescriptor& row)
{
    return (row.flags & (kOptDependantsWhileChecked | kOptDependantsWhileUnchecked)) != 0;
}

// One row at set-up; false when its callback asks for the set-up again.
bool SetRowControl(OptDialog& d, int i, int phase)
{
    OptionDescriptor& row = d.table[i];
    void* w = d.window;
    const OptionType t = TypeOf(row);
    const auto aux = static_cast<uint32_t>(row.aux);
    if (IsValueType(t)) {
        char text[64];
        FormatRowValue(row, text, sizeof text);
        SetControlText(w, row.control, text);
    } else if (const int m = FamilyMember(t, OptionType::kCheck8); m >= 0) {
        // Checked when any of aux's bits are set in the variable.
        SetControlCheck(w, row.control, (LoadVariable(row.data.variable, FamilyBytes(m)) & aux) != 0);
        if (FlagsFollowBox(row))
            EnableOptDependants(w, i, d.count, d.table);
    } else if (const int off = FamilyMember(t, OptionType::kCheckOff8); off >= 0) {
        // Checked unless the variable equals aux, which is the value this row stores when
        // unchecked.
        SetControlCheck(w, row.control, LoadVariable(row.data.variable, FamilyBytes(off)) != aux);
        if (FlagsFollowBox(row))
            EnableOptDependants(w, i, d.count, d.table);
    } else if (const int r = FamilyMember(t, OptionType::kRadio8); r >= 0) {
        const bool checked = LoadVariable(row.data.variable, FamilyBytes(r)) == aux;
        SetControlCheck(w, row.control, checked);
        // Only the checked radio of a group sets its dependants.
        if (checked && FlagsFollowBox(row))
            EnableOptDependants(w, i, d.count, d.table);
    } else if (const int c = FamilyMember(t, OptionType::kChoice8); c >= 0) {
        // Each choice row adds its own item to a shared list, and only in the set-up phase, so a
        // restart that passes the event phase does not add the items twice.
        if (phase == kOptPhaseSetUp)
            AddControlItem(w, row.control, row.text);
        // The row's item is selected when the variable equals aux.
        if (LoadVariable(row.data.variable, FamilyBytes(c)) == aux)
            SelectControlItem(w, row.control, FindItem(w, row.control, row.text));
    } else if (t == OptionType::kStatic) {
        SetControlText(w, row.control, row.data.text);
    } else if (IsCallbackType(t)) {
        // A callback answer of 0 asks for the whole set-up again; kOptEnableDependants refreshes
        // the rows after this one first.
        const int answer = row.data.callback(w, row.control, kOptPhaseSetUp, row.aux);
        if (answer == kOptEnableDependants)
            EnableOptDependants(w, i, d.count, d.table);
        if (answer == 0)
            return false;
    }
    // Applied after the state is set, so a disabled row still shows its value.
    if (row.flags & kOptDisabled)
        EnableControl(w, row.control, 0);
    return true;
}

// The rows whose edits show hexadecimal (the masked ones included).
bool IsHexadecimalEdit(OptionType t)
{
    const auto n = static_cast<uint8_t>(t);
    return (n >= 1 && n <= 8) || t == OptionType::kHexGroup32;
}

// While one lives, numbers are read in the radix given.
class RadixScope {
public:
    explicit RadixScope(uint16_t radix)
        : saved_(DefaultRadix)
    {
        DefaultRadix = radix;
    }
    ~RadixScope() { DefaultRadix = saved_; }
    // Copying is deleted so the saved radix is restored exactly once.
    RadixScope(const RadixScope&) = delete;
    RadixScope& operator=(const RadixScope&) = delete;

private:
    uint16_t saved_;
};

// One value row read back from its edit control. A hexadecimal edit, which
// shows its value in hexadecimal, is read so whatever the default radix.
void ReadRowValue(OptDialog& d, int i)
{
    char text[kLineBufferSize];
    // A control whose text cannot be read is skipped without an error.
    const int length = GetControlText(d.window, d.table[i].control, text, sizeof text);
    if (length < 0)
        return;
    if (static_cast<unsigned>(length) > kEditTextLimit) {
        EngineErrorWord = kMessageEditTooLong;   // refused whole, never cut
        return;
    }
    // A read-back error does not stop the others; the first one is kept.
    const uint16_t earlier = EngineErrorWord;
    // Cleared so this row's parse is judged alone; ParseRowValue reads from ParseCursor, which now
    // points at the edit text.
    EngineErrorWord = 0;
    char* const saved = ParseCursor;
    ParseCursor = text;
    // A hexadecimal edit reads "10" as 16 even when the default radix is ten.
    const RadixScope radix(IsHexadecimalEdit(TypeOf(d.table[i])) ? 16 : DefaultRadix);
    ParseRowValue(d.table, i, nullptr);
    SkipBlanksAtCursor();
    // E.g. for "12 34", 12 is stored and the cursor stops at "34", so the row fails with 1.
    if (!EngineErrorWord && *ParseCursor != '\0')
        EngineErrorWord = 1;   // more than one value in the edit
    ParseCursor = saved;
    if (earlier)
        EngineErrorWord = earlier;
}

// A read-back that left an error: its text stays in the status bar (the
// emulator's own, or the engine message), and the dialog stays open.
int ReportReadBackError()
{
    // Text left by the emulator is kept; otherwise the engine message string, resource
    // EngineErrorWord + 1, is loaded without its leading newlines and blanks.
    if (EmuErrorText[0] == '\0') {
        char text[kEmuTextSize];
        LoadStringResource(EngineErrorWord + 1u, text, sizeof text);
        const char* start = text;
        while (*start == '\n' || *start == ' ')
            ++start;
        std::snprintf(EmuErrorText, sizeof EmuErrorText, "%s", start);
    }
    SetMessage(MessageWordEmuErrorText, MessageRawWord);
    // Returning 0 makes GetOptControls fail, so OK leaves the dialog open.
    EngineErrorWord = 0;
    return 0;
}

void DialogInitialise(void* window, void* context)
{
    auto* d = static_cast<OptDialog*>(context);
    // SetOptControls reaches the window through Current, which is this same record, so the window
    // must be stored before the controls are filled.
    d->window = window;
    SetOptControls(kOptPhaseSetUp);
}

void DialogCommand(void* window, void* context, int control, int notification)
{
    auto* d = static_cast<OptDialog*>(context);
    d->window = window;
    if (control == kOptCancelButton) {
        EndDialogWindow(window, 0);
        return;
    }
    if (control == kOptHelpButton) {
        ShowDialogHelp(static_cast<unsigned>(d->helpContext));
        return;
    }
    if (control == kOptOkButton) {
        EmuErrorText[0] = '\0';   // only an error of this OK keeps the dialog open
        if (GetOptControls(kOptApplyControl))
            EndDialogWindow(window, 1);
        return;
    }
    // Only clicks, selection changes and notification 3 reach the rows.
    if (notification != kNotifyClicked && notification != kNotifySelectionChanged && notification != 3)
        return;
    int i = 0;
    // The first row with this control answers; choice rows that share a list resolve to the first
    // of them.
    while (i < d->count && d->table[i].control != control)
        ++i;
    if (i == d->count)
        return;
    OptionDescriptor& row = d->table[i];
    const OptionType t = TypeOf(row);
    if (IsCallbackType(t)) {
        if (t == OptionType::kCallbackOnSelect && notification != kNotifySelectionChanged)
            return;
        // All controls are read back first, with id 0 keeping the apply control's callback out, so
        // the callback sees current values.
        if (t == OptionType::kCallbackAfterRead)
            GetOptControls(0);
        // A callback answer of 0 refills every control from the variables.
        if (row.data.callback(window, control, kOptPhaseEvent, row.aux) == 0)
            SetOptControls(kOptPhaseEvent);
    } else if (const int off = FamilyMember(t, OptionType::kCheckOff8); off >= 0) {
        // Stored at once: 0 while checked, aux while unchecked.
        StoreVariable(row.data.variable, FamilyBytes(off),
                      IsControlChecked(window, control) ? 0 : static_cast<uint32_t>(row.aux));
    }
    // After any event on a row with dependants, their enabled states follow its check.
    if (FlagsFollowBox(row))
        EnableOptDependants(window, i, d->count, d->table);
}

const DialogHandler kOptDialogHandler = {DialogInitialise, DialogCommand};

}   // namespace

int RunOptDialog(int resource, int16_t helpContext, int count, OptionDescriptor* table)
{
    EngineErrorWord = 0;
    EmuErrorText[0] = '\0';
    // Only an OK ending commits the journal; any other result, including an error return from
    // RunDialogWindow, returns 0 uncommitted.
    OptionJournal journal;
    OptDialog dialog{count, table, helpContext};
    OptDialog* const outer = Current;
    Current = &dialog;
    const int result = RunDialogWindow(resource, &kOptDialogHandler, &dialog) == 1 ? 1 : 0;
    Current = outer;
    if (result == 1)
        journal.Commit();
    return result;
}

int SetOptControls(int phase)
{
    if (!Current)
        return 1;
    // Setting i to -1 restarts at row 0; after four restarts a callback's 0 is ignored and the
    // loop runs on to the last row.
    for (int restarts = 0, i = 0; i < Current->count; ++i) {
        if (!SetRowControl(*Current, i, phase) && restarts < kMaxSetUpRestarts) {
            ++restarts;
            i = -1;
            phase = kOptPhaseEvent;   // the combo boxes have their items already
        }
    }
    return 1;
}

int GetOptControls(int id)
{
    if (!Current)
        return 0;
    OptDialog& d = *Current;
    void* w = d.window;
    for (int i = 0; i < d.count; ++i) {
        OptionDescriptor& row = d.table[i];
        const OptionType t = TypeOf(row);
        const auto aux = static_cast<uint32_t>(row.aux);
        if (IsValueType(t)) {
            ReadRowValue(d, i);
        } else if (const int m = FamilyMember(t, OptionType::kCheck8); m >= 0) {
            const std::size_t bytes = FamilyBytes(m);
            const uint32_t old = LoadVariable(row.data.variable, bytes);
            // Only aux's bits change, e.g. old 0x05 with aux 0x02 gives 0x07 when checked and 0x05
            // when unchecked.
            StoreVariable(row.data.variable, bytes, IsControlChecked(w, row.control) ? old | aux : old & ~aux);
        } else if (const int off = FamilyMember(t, OptionType::kCheckOff8); off >= 0) {
            // Unchecked stores aux; when checked, the variable is left to the row after this one,
            // which is read on the next pass of the loop.
            if (!IsControlChecked(w, row.control)) {
                StoreVariable(row.data.variable, FamilyBytes(off), aux);
                ++i;   // its value row is not read
            }
        } else if (const int r = FamilyMember(t, OptionType::kRadio8); r >= 0) {
            if (IsControlChecked(w, row.control))
                StoreVariable(row.data.variable, FamilyBytes(r), aux);
        } else if (const int c = FamilyMember(t, OptionType::kChoice8); c >= 0) {
            if (SelectedItemIs(w, row.control, row.text))
                StoreVariable(row.data.variable, FamilyBytes(c), aux);
        } else if (IsCallbackType(t) && row.control != 0 && !EngineErrorWord &&
                   (row.control != kOptApplyControl || id == kOptApplyControl)) {
            // A callback refusal is silent: any error is dropped and 0 is returned, which keeps
            // the dialog open.
            if (row.data.callback(w, row.control, kOptPhaseRead, row.aux) == 0) {
                EngineErrorWord = 0;
                return 0;
            }
        }
    }
    // Errors from value rows are shown only after every row has been read.
    return EngineErrorWord ? ReportReadBackError() : 1;
}

void EnableOptDependants(void* window, int i, int count, const OptionDescriptor* table)
{
    const OptionDescriptor& box = table[i];
    // The dependants are the rows after i, up to one flagged kOptEndOfDependants.
    bool state = IsControlChecked(window, box.control) != 0;
    int first = i + 1;
    if (box.flags & kOptDependantsWhileUnchecked) {
        state = !state;
        // A radio that enables its rows while unchecked also skips the row right after it.
        if (FamilyMember(TypeOf(box), OptionType::kRadio8) >= 0)
            ++first;
    }
    for (int j = first; j < count && !(table[j].flags & kOptEndOfDependants); ++j) {
        const OptionDescriptor& row = table[j];
        const OptionType t = TypeOf(row);
        const int off = FamilyMember(t, OptionType::kCheckOff8);
        // An enabled check-off keyword row that stands unchecked (its variable equals aux) is
        // enabled, but its value edit is left as it is.
        if (off >= 0 && (row.flags & kOptKeywordTakesValue) && state &&
            LoadVariable(row.data.variable, FamilyBytes(off)) == static_cast<uint32_t>(row.aux)) {
            EnableControl(window, row.control, 1);
            ++j;   // its value edit keeps its state
            continue;
        }
        // Rows flagged disabled stay disabled whatever the box's state.
        if (row.flags & kOptDisabled) {
            EnableControl(window, row.control, 0);
            continue;
        }
        EnableControl(window, row.control, state);
        // An enabled, unchecked row with its own dependants-while-checked flag ends the pass; the
        // rows after it keep their states.
        if (state && (row.flags & kOptDependantsWhileChecked) && !IsControlChecked(window, row.control))
            break;
    }
}
