// The configuration's flash areas: FLASH_MEM by device name, FLASH_MEM2 by
// area type and sector list, checked and stored in the area table with the
// area's sector layout.
#include "engine/console.h"
#include "engine/interpreter.h"
#include "target/flash_areas.h"
#include "target/flash_internal.h"

FlashAreaTable FlashAreas = {};
FlashSectorTableRecord FlashSectorTables[kFlashMaxAreas] = {};

namespace {

// Set once the emulator was given the table: later readings keep it.
bool AreasFrozen = false;

constexpr uint32_t kSmallestSector = 4096;
constexpr uint32_t kFillUnit = 0x10000;
constexpr uint64_t kAddressSpace = uint64_t{1} << 32;

struct AreaWidths {
    uint32_t device, bus;   // codes: bytes
};

// 8, 16 and 32 bits give their byte codes, anything else 0.
uint32_t WidthCode(uint32_t bits) { return bits == 8 ? 1 : bits == 16 ? 2 : bits == 32 ? 4 : 0; }

bool TakeComma()
{
    SkipBlanksAtCursor();
    if (*ParseCursor != ',')
        return false;
    ++ParseCursor;
    return true;
}

// ",bus[,devwidth]" in bits, decimal; the device width defaults to the bus.
bool ParseWidths(AreaWidths* widths)
{
    if (!TakeComma())
        return false;
    widths->bus = WidthCode(ParseDecimalArg());
    widths->device = widths->bus;
    SkipBlanksAtCursor();
    if (*ParseCursor == ',') {
        ++ParseCursor;
        widths->device = WidthCode(ParseDecimalArg());
    }
    SkipBlanksAtCursor();
    if (EngineErrorWord || *ParseCursor != '\0')
        return false;
    return widths->bus != 0 && widths->device != 0 && widths->device <= 2 && widths->device <= widths->bus;
}

// The device name up to a blank, a control character or ','.
bool ParseDeviceName(char* name)
{
    if (!TakeComma())
        return false;
    uint32_t n = 0;
    for (; static_cast<uint8_t>(ParseCursor[n]) > ' ' && ParseCursor[n] != ','; ++n) {
        if (n + 1 == kFlashDeviceNameSize)
            return false;
        name[n] = ParseCursor[n];
    }
    name[n] = '\0';
    ParseCursor += n;
    return n != 0;
}

bool Overlaps(uint64_t start, uint64_t size)
{
    for (uint32_t i = 0; i < FlashAreas.count; ++i) {
        const ZxeFlashArea& a = FlashAreas.area[i];
        if (start < uint64_t{a.start} + a.size && a.start < start + size)
            return true;
    }
    return false;
}

uint64_t PowerOfTwoAtLeast(uint64_t size)
{
    uint64_t p = 1;
    while (p < size)
        p <<= 1;
    return p;
}

// A count of 0 of a built-in or hidden device covers the rest of the area
// in units of 64 KB (or of a single-pair device's sector) side by side; the
// other sectors together take one unit.
void FillOpenCounts(FlashSectorPair* pairs, uint32_t pairCount, uint32_t atype, uint64_t size, uint32_t side)
{
    uint64_t unit = (atype == 0 || pairCount > 1 ? kFillUnit : pairs[0].size) * uint64_t{side};
    uint64_t units = (size + unit - 1) / unit;
    for (uint32_t i = 0; i < pairCount; ++i)
        if (pairs[i].count == 0)
            pairs[i].count = static_cast<uint32_t>(pairCount > 1 ? units - 1 : units);
}

uint64_t SectorTotal(const FlashSectorPair* pairs, uint32_t pairCount)
{
    uint64_t total = 0;
    for (uint32_t i = 0; i < pairCount; ++i)
        total += pairs[i].count;
    return total;
}

// Stores the area and its layout; false when there is no room for it or it
// overlaps an area, or has more sectors than can be tracked.
bool StoreArea(uint32_t start, uint64_t size, uint32_t atype, const AreaWidths& widths, const FlashSectorPair* pairs,
               uint32_t pairCount)
{
    if (FlashAreas.count >= static_cast<uint32_t>(kFlashMaxAreas) || Overlaps(start, size) ||
        SectorTotal(pairs, pairCount) > kFlashMaxSectors)
        return false;
    uint32_t n = FlashAreas.count++;
    FlashAreas.area[n] = {atype, start, static_cast<uint32_t>(size), 0, widths.device, widths.bus, {}};
    FlashSectorTableRecord& table = FlashSectorTables[n];
    table = {};
    table.chipErase = atype == 0 ? 1 : 0;
    for (uint32_t i = 0; i < pairCount; ++i)
        table.pairs[i] = pairs[i];
    return true;
}

bool TakeFlashMem()
{
    ForgetFlashDeviceRefusal();
    uint32_t start = EvalArgument();
    uint32_t end = ParseNextArg();
    char name[kFlashDeviceNameSize];
    AreaWidths widths;
    FlashDeviceDescription device;
    if (EngineErrorWord || !ParseDeviceName(name) || !ParseWidths(&widths) || !LookUpFlashDevice(name, &device) ||
        start >= end)
        return false;
    uint64_t size = uint64_t{end} - start + 1;
    uint32_t side = widths.bus / widths.device;
    if (size >= kAddressSpace || start % (uint64_t{device.largestSector} * side) != 0 ||
        size % (uint64_t{kSmallestSector} * side) != 0 || start % PowerOfTwoAtLeast(size) != 0)
        return false;
    if (device.builtIn)
        FillOpenCounts(device.pairs, device.pairCount, device.atype, size, side);
    return StoreArea(start, size, device.atype, widths, device.pairs, device.pairCount);
}

// "size:count" when the value at the cursor holds a ':' before its end.
bool AtSectorPair()
{
    for (const char* p = ParseCursor; *p != '\0' && *p != ','; ++p)
        if (*p == ':')
            return true;
    return false;
}

bool TakeFlashMem2()
{
    uint32_t start = EvalArgument();
    uint32_t atype = ParseNextArg();
    FlashSectorPair pairs[kFlashMaxPairs];
    uint32_t pairCount = 0;
    uint64_t bytes = 0;
    for (;;) {
        char* before = ParseCursor;
        if (!TakeComma())
            return false;
        if (!AtSectorPair()) {
            ParseCursor = before;
            break;
        }
        if (pairCount == static_cast<uint32_t>(kFlashMaxPairs))
            return false;
        uint32_t size = EvalArgument();
        if (*ParseCursor != ':')
            return false;
        ++ParseCursor;
        uint32_t count = ParseDecimalArg();
        if (EngineErrorWord || size == 0)
            return false;
        pairs[pairCount++] = {size, count};
        bytes += uint64_t{size} * count;
        if (bytes > kAddressSpace)
            return false;
    }
    AreaWidths widths;
    if (EngineErrorWord || pairCount == 0 || !ParseWidths(&widths))
        return false;
    // Sizes are checked in 64 bits: the area must end inside the 4 GB space.
    uint64_t size = bytes * (widths.bus / widths.device);
    if (size == 0 || size >= kAddressSpace || start + size > kAddressSpace)
        return false;
    return StoreArea(start, size, atype, widths, pairs, pairCount);
}

void ApplyLine(bool (*take)(), char* text)
{
    if (AreasFrozen)
        return;
    ParseCursor = text;
    if (!take() && EngineErrorWord == 0)
        EngineErrorWord = 1;
}

}   // namespace

void ApplyFlashMemLine(char* text) { ApplyLine(TakeFlashMem, text); }

void ApplyFlashMem2Line(char* text) { ApplyLine(TakeFlashMem2, text); }

void ResetFlashAreas()
{
    FlashAreas = {};
    AreasFrozen = false;
}

void FreezeFlashAreas() { AreasFrozen = true; }
