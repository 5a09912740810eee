// ZF: the flash command. Erase an area, flush the buffer, show the
// sectors' states, clear the buffer.
#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/memory_display.h"
#include "engine/memory_internal.h"
#include "engine/textscreen.h"
#include "resources/message_ids.h"
#include "target/flash_internal.h"
#include "target/run_control.h"

namespace {

constexpr const char* kHelpText = "\nZF command  (Flash ROM command)  *** Flash Rev. 1.30 ***"
                                  "\nZF Erase,adr\t... Erase Chip"
                                  "\nZF Flush\t... buffer flush(Write Flash ROM)"
                                  "\nZF Clear\t... buffer Clear"
                                  "\nZF Stat[,adr]\t... Flash ROM Staus display";
// The numeric value of a sector's FlashSectorState indexes this table directly.
constexpr const char* kStateNames[] = {"Invalid", "Valid", "Dirty"};

// ASCII-only upper-casing; 32 is the distance from 'a' to 'A'.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// After the word: ",address" when one follows; false when none does.
bool ParseOptionalAddress(uint32_t* address)
{
    SkipBlanksAtCursor();
    // Without a comma the cursor stays after the blanks and the caller takes its no-address
    // branch; a bad value shows only through EngineErrorWord, which every caller checks.
    if (*ParseCursor != ',')
        return false;
    ++ParseCursor;
    *address = ParseAddressArg();
    return true;
}

// start + (size - 1) stays in range for an area ending at 0xFFFFFFFF, where start + size would
// wrap to 0.
uint32_t AreaEnd(int area)
{
    const FlashDeviceRecord& d = FlashDeviceTable[area];
    return d.start + (d.size - 1);
}

void MarkAreaInvalid(int area)
{
    for (FlashSectorState& state : FlashDeviceTable[area].state)
        state = FlashSectorState::kInvalid;
}

// Sectors that FlashSectorByNumber cannot find are skipped; the first failed erase stops the loop
// and returns FlashOperationStatus rather than the erase call's own result.
FlashStatus EraseSectorBySector(int area)
{
    const uint32_t count = FlashSectorCount(area);
    FlashSector sector;
    for (uint32_t n = 0; n < count; ++n)
        if (FlashSectorByNumber(area, n, &sector) && FlashSectorErase(sector.start) != FlashStatus::kDone)
            return FlashOperationStatus;
    return FlashStatus::kDone;
}

void EraseArea()
{
    uint32_t address = 0;
    // No address, or one that did not parse, is reported as a bad address; the error word is
    // cleared so the message shown is this one.
    if (!ParseOptionalAddress(&address) || EngineErrorWord) {
        EngineErrorWord = 0;
        ShowError(kMessageBadAddress);
        return;
    }
    const int area = FindFlashArea(address);
    if (area < 0) {
        ReportFlashFailure(FlashStatus::kAddressError);
        return;
    }
    ShowFlashMessage(FlashMessage::kChipErase, FlashDeviceTable[area].start, AreaEnd(area));
    // Every sector is marked Invalid before erasing starts, so an erase that fails part way also
    // leaves the area Invalid.
    MarkAreaInvalid(area);
    // Areas whose sector table allows a chip erase are erased by one call at the area's start,
    // others sector by sector.
    FlashStatus status =
        FlashSectorTables[area].chipErase ? FlashChipErase(FlashDeviceTable[area].start) : EraseSectorBySector(area);
    if (status != FlashStatus::kDone) {
        ReportFlashFailure(status);
        return;
    }
    ShowFlashMessage(FlashMessage::kComplete, FlashDeviceTable[area].start, AreaEnd(area), kDoneChipErase);
    RequestScreenRefresh();
}

void PrintSectorLine(int area, const FlashSector& sector)
{
    const auto state = static_cast<unsigned>(FlashDeviceTable[area].state[sector.number]);
    ConsolePrintf("\n %3d , %08lx-%08lx , %s", sector.number, sector.start, sector.start + (sector.size - 1),
                  kStateNames[state]);
}

void PrintAreaStatus(int area)
{
    ConsolePrintf("\n=== Flash ROM status / Address:%08lx - %08lx", FlashDeviceTable[area].start, AreaEnd(area));
    ConPuts("\n Sec.,      Address      , Status");
    const uint32_t count = FlashSectorCount(area);
    FlashSector sector;
    for (uint32_t n = 0; n < count; ++n)
        if (FlashSectorByNumber(area, n, &sector))
            PrintSectorLine(area, sector);
}

void ShowStatus()
{
    uint32_t address = 0;
    // With an address only the sector holding it is printed; a parse error is treated like an
    // address outside every area.
    if (ParseOptionalAddress(&address)) {
        FlashSector sector;
        const int area = EngineErrorWord ? -1 : FindFlashArea(address);
        if (area < 0 || !FindFlashSector(area, address, &sector)) {
            ReportFlashFailure(FlashStatus::kAddressError);
            return;
        }
        PrintSectorLine(area, sector);
        return;
    }
    bool first = true;
    // Unused areas have size 0 and are skipped; before each listed area after the first the paging
    // prompt may end the listing.
    for (int area = 0; area < kFlashMaxAreas; ++area) {
        if (FlashDeviceTable[area].size == 0)
            continue;
        if (!first && PagingPrompt())
            return;
        first = false;
        PrintAreaStatus(area);
    }
}

void ClearBuffer()
{
    uint32_t address = 0;
    // Without an address the whole buffer is invalidated, and nothing at all happens when no flash
    // areas are known.
    if (!ParseOptionalAddress(&address)) {
        if (FlashAreas.count == 0)
            return;
        ShowFlashMessage(FlashMessage::kBufferCleared);
        InvalidateFlashBuffers();
        RequestScreenRefresh();
        return;
    }
    FlashSector sector;
    const int area = EngineErrorWord ? -1 : FindFlashArea(address);
    if (area < 0 || !FindFlashSector(area, address, &sector)) {
        ReportFlashFailure(FlashStatus::kAddressError);
        return;
    }
    // With an address only that sector's state becomes Invalid; other sectors keep theirs.
    FlashDeviceTable[area].state[sector.number] = FlashSectorState::kInvalid;
    ShowFlashMessage(FlashMessage::kComplete, sector.start, sector.start + (sector.size - 1), kDoneBufferClear);
    RequestScreenRefresh();
}

}   // namespace

void CmdFlash()
{
    // Only the F form is handled; any other letter at the cursor is reported as not available.
    if (Upper(*ParseCursor) != 'F') {
        CmdNotAvailable();
        return;
    }
    ++ParseCursor;
    // The cursor is moved past the F before the running check, and a refused command changes
    // nothing else.
    if (RefuseCommandWhileRunning())
        return;
    ExecStateCode = ExecState::kFlashCommand;
    SkipBlanksAtCursor();
    if (*ParseCursor == '\0') {
        ConPuts(kHelpText);
        return;
    }
    const char letter = Upper(*ParseCursor);
    // Only the subcommand's first letter decides, so the rest of the word is skipped up to a
    // comma, blank or end: "Erase", "E" and "Ex" all erase.
    while (*ParseCursor != '\0' && *ParseCursor != ',' && *ParseCursor != ' ')
        ++ParseCursor;
    switch (letter) {
    case 'E':
        EraseArea();
        break;
    case 'F':
        FlushFlashBuffer(kFlushKeep);
        break;
    case 'S':
        ShowStatus();
        break;
    case 'C':
        ClearBuffer();
        break;
    default:
        ShowError(kMessageBadFormat);
        break;
    }
}
