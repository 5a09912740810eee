// The register pane's pop-ups and value entries: the command pop-up, the
// named values of a flag, the boxes for the address, the data, a field's
// value and a form's text, and the help of the current field.
#include <QMenu>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "iowindow/store/io_def_format.h"
#include "iowindow/store/io_def_store.h"
#include "iowindow/window/io_input_dialog.h"
#include "iowindow/window/io_pane.h"
#include "iowindow/window/io_window.h"
#include "iowindow/window/io_window_state.h"
#include "platform/system/string_resource.h"
#include "shell/message_boxes.h"
#include "shell/sjis_text.h"

namespace {

// These encode CommandPopup's ID lists: 0xFFFF is a separator, and bit 15 greys an item.
constexpr unsigned kSeparator = 0xFFFF, kGrey = 0x8000;
// The column, after the entry's nameWidthExtra, where field values start. The input file uses the
// same number for its hit tests.
constexpr int kFieldValueColumn = 20;

// Sizes of 4 or more give all ones, avoiding a shift by 32. Otherwise, size 1 gives 0xFF, size 2
// gives 0xFFFF, and size 0 gives 0.
uint32_t SizeMask(uint16_t size) { return size >= 4 ? 0xFFFFFFFFu : (1u << (8 * size)) - 1; }

// The characters the largest value of the field takes in its radix.
int DigitsFor(const IoEntrySpec& spec)
{
    // Counts the digits of mask << shift in 64 bits, so the shift cannot overflow. For example,
    // mask 0xFF, shift 4 and radix 16 give 0xFF0, which is 3 digits. spec.radix must not be zero.
    uint64_t largest = uint64_t{spec.mask} << spec.shift;
    int digits = 1;
    for (uint64_t rest = largest / spec.radix; rest; rest /= spec.radix)
        ++digits;
    return digits;
}

// Null strings become separators and get no number. Flag bit 1 disables an item and bit 2 checks
// it. Disabled items are still numbered. For [A, separator, B], choosing B returns 2; a dismissed
// menu returns 0.
int RunPopupMenu(TIOInfo& pane, const std::vector<QString>& items, const std::vector<int>& flags, const QPoint& global)
{
    if (TIOInfo::RunPopup)
        return TIOInfo::RunPopup(pane, items, flags, global);
    QMenu menu(&pane);
    std::vector<QAction*> actions;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].isNull()) {
            menu.addSeparator();
            actions.push_back(nullptr);
            continue;
        }
        QAction* action = menu.addAction(items[i]);
        action->setEnabled(!(flags[i] & 1));
        action->setCheckable(flags[i] & 2);
        action->setChecked(flags[i] & 2);
        actions.push_back(action);
    }
    QAction* chosen = menu.exec(global);
    int number = 0;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (actions[i])
            ++number;
        if (chosen && actions[i] == chosen)
            return number;
    }
    return 0;
}

}   // namespace

// The items are string numbers (bit 15: grey; 0xFFFF a separator; 0 ends),
// numbered 1, 2, ... in order; the chosen number, or 0.
int TIOInfo::CommandPopup(const unsigned* ids, const QPoint& global)
{
    std::vector<QString> items;
    std::vector<int> flags;
    // The list ends at the first 0. The grey bit is stripped before the string number is loaded.
    for (const unsigned* id = ids; *id; ++id) {
        if (*id == kSeparator) {
            items.emplace_back();
            flags.push_back(0);
            continue;
        }
        char text[128];
        LoadStringResource(*id & ~kGrey, text, sizeof text);
        items.push_back(SjisToQString(text));
        flags.push_back(*id & kGrey ? 1 : 0);
    }
    return RunPopupMenu(*this, items, flags, global);
}

// One item per named value of a flag field, the current one checked; the
// item of value index i is i + 1.
void TIOInfo::ValuesPopup(uint16_t fieldIndex, const QPoint& global)
{
    // A field without named values does nothing. With a null point, as from the keyboard, the menu
    // opens beneath the field's value column. Item i selects value firstValue + i - 1, whose
    // number is scattered into the field's bits. ModifiedFlag is set only if those bits change.
    IoBitField* f = IoDefBitFieldById(fieldIndex);
    if (!f || f->endValue <= f->firstValue)
        return;
    std::vector<QString> items;
    std::vector<int> flags;
    for (uint32_t v = f->firstValue; v < f->endValue; ++v) {
        char name[kIoStringCopySize];
        IoDefGetString(IoDefValueById(v)->name, name);
        items.push_back(SjisToQString(name));
        flags.push_back(v == f->currentValue ? 2 : 0);
    }
    QPoint at = global.isNull() ? Global(IoSelectedEntry.nameWidthExtra + kFieldValueColumn, f->row + 1) : global;
    int chosen = RunPopupMenu(*this, items, flags, at);
    if (chosen <= 0)
        return;
    f->currentValue = static_cast<uint16_t>(f->firstValue + chosen - 1);
    uint32_t before = IoSelectedEntry.defaultValue;
    IoSelectedEntry.defaultValue = IoWithFieldValue(before, f->mask, IoDefValueById(f->currentValue)->value);
    IoSelectedEntry.kind &= static_cast<uint16_t>(~kIoKindNoValue);
    if (IoSelectedEntry.defaultValue != before)
        ModifiedFlag = 1;
}

bool TIOInfo::Entry(int col, int row, int width, const char* text, int maxLength)
{
    // Callers read the converted value from EntryResult once this returns true.
    int result = RunEntry ? RunEntry(*this, col, row, width, text, maxLength)
                          : IOinputDialog(this, col, row, width, text, maxLength).Execute();
    return result == IDOK;
}

// The box shows 8 hex digits at cell (11, 1) and allows at most 8 characters. When accepted, the
// address goes into both the selected copy and its stored record, and the register is read again
// at the new address, so unwritten data edits are replaced and ModifiedFlag is cleared.
void TIOInfo::EnterAddress()
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", IoSelectedEntry.address);
    EntrySpec = {16, 0, 0xFFFFFFFF};
    // A cancelled entry changes nothing: an edit not yet written stays.
    if (!Entry(11, 1, 9, text, 9))
        return;
    IoSelectedEntry.address = EntryResult;
    if (IoDefEntry* record = IoDefEntryById(IoSelectedEntryNo))
        record->address = EntryResult;
    IoReadRegisterNow();
    ModifiedFlag = 0;
}

void TIOInfo::EnterData()
{
    // The size is capped at 4 bytes. For example, size 2 gives "%04X", mask 0xFFFF and a 5-cell
    // box of at most 4 characters. ModifiedFlag is set only if the bits under the mask differ.
    const uint16_t size = std::min<uint16_t>(IoSelectedEntry.size, 4);
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", 2 * size, IoSelectedEntry.defaultValue);
    EntrySpec = {16, 0, SizeMask(size)};
    if (!Entry(11, 2, 2 * size + 1, text, 2 * size + 1))
        return;
    if ((EntryResult & EntrySpec.mask) != (IoSelectedEntry.defaultValue & EntrySpec.mask))
        ModifiedFlag = 1;
    IoSelectedEntry.defaultValue = EntryResult;
    IoSelectedEntry.kind &= static_cast<uint16_t>(~kIoKindNoValue);
}

void TIOInfo::EnterFieldValue(uint16_t fieldIndex, int col, int row)
{
    IoBitField* f = IoDefBitFieldById(fieldIndex);
    if (!f)
        return;
    char format[kIoStringCopySize], shown[kIoStringCopySize];
    IoDefGetString(f->displayFormat, format);
    // The box shows the value in the field's display format, but the entry format decides how
    // typed text converts. For example, shown "3" with mask 0xFF in hex gives a width of max(1, 2)
    // + 1 = 3.
    IoFormatFieldValue(format, IoFieldValueOf(IoSelectedEntry.defaultValue, f->mask), shown, sizeof shown);
    char entryFormat[kIoStringCopySize];
    IoDefGetString(f->entryFormat, entryFormat);
    EntrySpec = IoEntrySpecOf(entryFormat);
    // Room for the field's largest number, however few characters it shows now.
    int width = std::max(static_cast<int>(std::strlen(shown)), DigitsFor(EntrySpec)) + 1;
    if (!Entry(col, row, width, shown, width))
        return;
    uint32_t before = IoSelectedEntry.defaultValue;
    IoSelectedEntry.defaultValue = IoWithFieldValue(before, f->mask, EntryResult);
    IoSelectedEntry.kind &= static_cast<uint16_t>(~kIoKindNoValue);
    if (IoSelectedEntry.defaultValue != before)
        ModifiedFlag = 1;
}

void TIOInfo::EnterFormText(uint16_t fieldIndex)
{
    const IoBitField* f = IoDefBitFieldById(fieldIndex);
    if (!f)
        return;
    char text[kIoFormTextSize + 1];
    IoFormFieldText(fieldIndex, text);
    // The text is cut to the field's width. EntrySpec's radix carries the form-text bit and the
    // field index. The maximum length of 2 * textWidth + 1 leaves room for double-byte characters.
    text[std::min<std::size_t>(f->textWidth, kIoFormTextSize)] = '\0';
    EntrySpec = {static_cast<uint16_t>(kIoEntryFormText | fieldIndex), 0, 0};
    Entry(f->column, f->row, f->textWidth + 1, text, 2 * f->textWidth + 1);
}

void TIOInfo::ShowFieldHelp()
{
    // This uses the current field and does nothing when the field has no help. The help window
    // opens at the field's help cell, (helpWidth + 1) cells wide and (helpLines + 1) cells high.
    const IoBitField* f = IoDefBitFieldById(IoSelectedEntry.firstStr);
    if (!f || !f->helpOffset)
        return;
    char caption[kIoStringCopySize];
    IoDefGetString(f->name, caption);
    QPoint at = mapToGlobal(QPoint(f->helpColumn * CellWidth, f->helpRow * CellHeight));
    Window->ShowHelp(caption, f->helpOffset, at.x(), at.y(), (f->helpWidth + 1) * CellWidth,
                     (f->helpLines + 1) * CellHeight);
}
