// The memory window's commands: the unit and radix, the range shown, the
// address jump and the entry of data at the current field.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/handover.h"
#include "resources/message_ids.h"
#include "shell/command_ids.h"
#include "shell/data_dialogs.h"
#include "shell/data_window_actions.h"
#include "shell/dialog_data.h"
#include "shell/mainwindow.h"
#include "shell/memory_window.h"
#include "target/memory_layer.h"

namespace {

// Upper bounds of items per line that SetRegion accepts, by unit family.
constexpr uint32_t kMaxAsciiItems = 128, kMaxIntegerItems = 32, kMaxFloatItems = 1;

using Entry = ResponseEntry<TMemoryWindow>;
using W = TMemoryWindow;
// Ids kCmMemoryFirst+0 to +10; unit and address commands are enabled by CeUnit, radix commands by
// CeRadix.
const Entry kMemoryWindowResponses[] = {
    {kCmMemoryFirst + 0, &W::CmUnit<kUnitByte>, &W::CeUnit, &W::CkUnit<kUnitByte>},
    {kCmMemoryFirst + 1, &W::CmUnit<kUnitWord>, &W::CeUnit, &W::CkUnit<kUnitWord>},
    {kCmMemoryFirst + 2, &W::CmUnit<kUnitDouble>, &W::CeUnit, &W::CkUnit<kUnitDouble>},
    {kCmMemoryFirst + 3, &W::CmUnit<kUnitShortFloat>, &W::CeUnit, &W::CkUnit<kUnitShortFloat>},
    {kCmMemoryFirst + 4, &W::CmUnit<kUnitLongFloat>, &W::CeUnit, &W::CkUnit<kUnitLongFloat>},
    {kCmMemoryFirst + 5, &W::CmUnit<kUnitExtended>, &W::CeUnit, &W::CkUnit<kUnitExtended>},
    {kCmMemoryFirst + 6, &W::CmUnit<kUnitAscii>, &W::CeUnit, &W::CkUnit<kUnitAscii>},
    {kCmMemoryFirst + 7, &W::CmRadix<kRadixHex>, &W::CeRadix, &W::CkRadix<kRadixHex>},
    {kCmMemoryFirst + 8, &W::CmRadix<kRadixDecimal>, &W::CeRadix, &W::CkRadix<kRadixDecimal>},
    {kCmMemoryFirst + 9, &W::CmAddress, &W::CeUnit},
    {kCmMemoryFirst + 10, &W::CmDataChange, &W::CeDataChange},
};

// The character keys and the commands they give.
struct KeyCommand {
    char key;
    uint16_t command;
};
// Both S and F give short float, both H and 6 give hex, and 1 gives decimal; the extended unit
// (+5) has no key.
const KeyCommand kMemoryKeys[] = {
    {'B', kCmMemoryFirst + 0}, {'W', kCmMemoryFirst + 1}, {'D', kCmMemoryFirst + 2}, {'S', kCmMemoryFirst + 3},
    {'F', kCmMemoryFirst + 3}, {'L', kCmMemoryFirst + 4}, {'C', kCmMemoryFirst + 6}, {'H', kCmMemoryFirst + 7},
    {'6', kCmMemoryFirst + 7}, {'1', kCmMemoryFirst + 8}, {'A', kCmMemoryFirst + 9}, {'E', kCmMemoryFirst + 10},
};

// Example: ASCII allows 128 items, byte, word and double allow 32, and every float unit allows 1.
uint32_t MaxItemsPerLine(uint32_t unit)
{
    if (unit == kUnitAscii)
        return kMaxAsciiItems;
    return unit <= kUnitDouble ? kMaxIntegerItems : kMaxFloatItems;
}

}   // namespace

bool TMemoryWindow::Find(CommandEvent& event)
{
    return SearchResponseTable(*this, kMemoryWindowResponses, event) || TSubWindow::Find(event);
}

void TMemoryWindow::EvChar(uint16_t key, uint16_t repeatCount, uint16_t flags)
{
    if (SelectionState & kSelectRunning)
        return;
    // Only the low byte is used, upper-cased, so 'b' gives the same command as 'B'.
    int upper = std::toupper(key & 0xFF);
    for (const KeyCommand& entry : kMemoryKeys) {
        if (entry.key != upper)
            continue;
        // The first matching key runs its command through Find; characters not in the table go to
        // the base.
        CommandEvent event{entry.command, CommandEvent::Execute};
        Find(event);
        return;
    }
    TSubWindow::EvChar(key, repeatCount, flags);
}

// Activating a row opens data entry at the current field; the keys and point are not used.
void TMemoryWindow::ActivateRow(uint16_t, const QPoint&) { CmDataChange(); }

uint32_t TMemoryWindow::LinesInRange(const MapRange& range) const
{
    // The max with 1 keeps an empty format from dividing by zero.
    uint64_t lineBytes = std::max<uint64_t>(LineBytes(), 1);
    uint64_t span = uint64_t{range.end} - range.start;
    // Line 0 starts this far into the range (the address arithmetic wraps).
    uint64_t offset = static_cast<uint32_t>(Format.start - range.start) % lineBytes;
    // A reversed range, or an offset beyond the span, gives no lines; the count is clamped to 32
    // bits.
    if (range.end < range.start || offset > span)
        return 0;
    uint64_t lines = (span - offset) / lineBytes + 1;
    return static_cast<uint32_t>(std::min<uint64_t>(lines, std::numeric_limits<uint32_t>::max()));
}

void TMemoryWindow::ResetFieldCursor()
{
    FieldIndex = 0;
    FirstField = 0;
    // The repaint comes before KeepFieldVisible(1), which only recomputes the visible fields for
    // the new format.
    Update(0);
    KeepFieldVisible(1);
}

void TMemoryWindow::ChangeFormat(uint32_t unit, uint8_t radix)
{
    // A radix change is refused for float and ASCII units, and an unchanged unit and radix do
    // nothing.
    if (!RequireTargetStopped())
        return;
    if (radix != Format.radix && !CeRadix())
        return;
    if (unit == Format.unitIndex && radix == Format.radix)
        return;
    uint32_t address = static_cast<uint32_t>(TopLine * LineBytes() + Format.start);
    Format.unitIndex = unit;
    Format.radix = radix;
    // Zero items lets SetUpFormat pick the items per line for the new unit.
    Format.itemsPerLine = 0;
    SetUpFormat(kRecomputeOnly);
    TopLine = SavedTopLine = static_cast<uint32_t>((address - Format.start) / LineBytes());
    MapRange* range = FindMapRange(address);
    TotalLines = range ? LinesInRange(*range) : 0;
    // Without a range the window has 0 lines and a map error message, and the field cursor is
    // still reset.
    if (!range)
        SetMessage(kMessageMapError, MessagePlain);
    ResetFieldCursor();
}

uint16_t TMemoryWindow::SetRegion(uint32_t address, uint32_t items)
{
    MapRange* range = FindMapRange(address);
    if (!range) {
        SetMessage(kMessageMapError, MessagePlain);
        return 0;
    }
    // An items count over the unit's maximum is refused before anything changes.
    if (items > MaxItemsPerLine(Format.unitIndex)) {
        SetMessage(kMessageBadData, MessagePlain);
        return 0;
    }
    if (items)
        Format.itemsPerLine = items;
    SetUpFormat(kRecomputeFormat);
    uint64_t lineBytes = LineBytes();
    // Lines are counted from the range start, so that the address begins a
    // line even where the range start is not a multiple of the line.
    Format.start = range->start + static_cast<uint32_t>((address - range->start) % lineBytes);
    TotalLines = LinesInRange(*range);
    uint32_t top = static_cast<uint32_t>((address - Format.start) / lineBytes);
    uint32_t visible = Rows > HeaderRows ? Rows - HeaderRows : 1u;
    // TopLine is clamped so that the last page stays full, and the remainder becomes the cursor
    // row: 40 lines with 10 visible give lastTop 30, so top 35 shows TopLine 30 with CursorRow 5.
    uint32_t lastTop = TotalLines > visible ? TotalLines - visible : 0;
    uint32_t row = top > lastTop ? top - lastTop : 0;
    TopLine = SavedTopLine = std::min(top, lastTop);
    CursorRow = SavedCursorRow = static_cast<uint16_t>(row);
    ResetFieldCursor();
    return 1;
}

void TMemoryWindow::CurrentFieldInfo(std::string& addressText, std::string& valueText)
{
    uint32_t line = CursorLineNumber();
    char text[kLineWorkSize];
    // The cursor line is formatted again so that FieldText matches the current format.
    GetLine(CursorRow, line, text, sizeof text);
    CopyField(text, static_cast<int>(std::strlen(text)));
    FieldAddress = static_cast<uint32_t>(line * LineBytes() + uint64_t{FieldIndex} * Format.unitSize + Format.start);
    char address[16];
    std::snprintf(address, sizeof address, "%08X", FieldAddress);
    addressText = address;
    valueText = FieldText;
}

int TMemoryWindow::EnterData(uint32_t address, std::string& addressText, std::string& dataText)
{
    uint16_t sizeIndex = static_cast<uint16_t>(Format.unitIndex);
    UiRequestArgs.a1 = address;
    // The engine gets the address, the radix as 10 or 16 and a pointer to the unit index, and it
    // returns the count written in a4; an engine failure or nothing written gives 1.
    UiRequestArgs.a2 = Format.radix == kRadixDecimal ? 10 : 16;
    UiRequestArgs.a3 = reinterpret_cast<uintptr_t>(&sizeIndex);
    UiRequestArgs.a4 = 0;
    if (RunEngineAction(dataText.c_str(), ActionEnterMemory) || UiRequestArgs.a4 == 0)
        return 1;
    uint32_t written = static_cast<uint32_t>(UiRequestArgs.a4);
    // A write at an address other than the current field's reframes the window to start there with
    // the same items per line; a refused region returns 1 after the write has already been made.
    if (address != FieldAddress && !SetRegion(address, 0))
        return 1;
    // The cursor moves once per unit written: 4 bytes written as words (unit size 2) give two
    // steps.
    for (uint32_t i = 0; i < written / std::max<uint32_t>(Format.unitSize, 1); ++i)
        CursorRight();
    CurrentFieldInfo(addressText, dataText);
    // Every window that shows the target's data shows what was written.
    ShowTargetEdit();
    return 0;
}

// The unit, address and data commands need the target neither running nor busy; radix only applies
// to integer units and data entry to units other than ASCII.
bool TMemoryWindow::CeUnit() const { return !TargetRunningOrBusy(); }
bool TMemoryWindow::CeRadix() const { return CeUnit() && Format.unitIndex <= kUnitDouble; }
bool TMemoryWindow::CeDataChange() const { return CeUnit() && Format.unitIndex != kUnitAscii; }

void TMemoryWindow::CmAddress()
{
    if (!RequireTargetStopped())
        return;
    // The dialog gets the address history and the current items per line; its callback returns
    // SetRegion's 1 (shown) or 0 (refused).
    MemAdrDialog(this, AddressHistory, Format.itemsPerLine,
                 [this](uint32_t address, uint32_t items) { return int(SetRegion(address, items)); });
}

void TMemoryWindow::CmDataChange()
{
    // ASCII is refused here as well, since the key and ActivateRow paths call this directly.
    if (!RequireTargetStopped() || Format.unitIndex == kUnitAscii)
        return;
    std::string address, value;
    CurrentFieldInfo(address, value);
    // The dialog opens on the current field's address and value, and EnterData's 0 tells it the
    // write was done.
    AddressHistory.Selection = address;
    DataHistory.Selection = value;
    MemEnterDialog(this, AddressHistory, DataHistory,
                   [this](uint32_t address, std::string& addressText, std::string& dataText) {
                       return EnterData(address, addressText, dataText);
                   });
}
