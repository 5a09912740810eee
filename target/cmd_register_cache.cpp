// CACHE (flush a range of the target's caches) and ACCS (the block access
// width).
#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/strfuncs.h"
#include "target/emulator_calls.h"
#include "target/register_internal.h"

namespace {

// Kept between commands: the range last flushed and the length last typed.
ZxeCacheRange CacheFlushRange{};
uint32_t CacheFlushTypedLength = 0;

int FlushCacheRange(int print)
{
    if (CacheFlushRange.length == 0)
        return 0;
    if (EmuCheck(ZxeBinding::SetData2(&CacheFlushRange, sizeof CacheFlushRange)) != 0)
        return 1;
    if (print) {
        ConPuts("\nCache flushed.\n");
        ConsolePrintf("Start Address = %08X\n", CacheFlushRange.start);
        ConsolePrintf("Length        = %08X\n", CacheFlushRange.length);
    }
    return 0;
}

void ParseCacheRange()
{
    SkipBlanksAtCursor();
    if (*ParseCursor == '\0')
        return;   // repeats the last flush
    const uint32_t start = ParseAddressArg();
    SkipBlanksAtCursor();
    uint32_t length = CacheFlushTypedLength;
    if (*ParseCursor == ',')
        length = ParseNextValueArg();
    if (EngineErrorWord != 0)
        return;
    CacheFlushRange.start = start;
    CacheFlushRange.length = length;
    // A length of 0 flushes nothing and keeps the earlier default.
    if (length != 0)
        CacheFlushTypedLength = length;
}

struct AccessSizeOption {
    const char* keyword;
    uint16_t bytes;
};
// Longer keywords first, so that "16" is not taken for a "1".
constexpr AccessSizeOption kAccessSizes[] = {
    {"16", 2}, {"32", 4}, {"64", 8}, {"8", 1}, {"B", 1}, {"W", 2}, {"D", 4}, {"Q", 8},
};

}  // namespace

int CmdCacheFlush(void* context, int id, int mode, intptr_t argument)
{
    if (mode != kModeCommand)
        return 1;
    ParseCacheRange();
    if (EngineErrorWord != 0)
        return 1;
    return FlushCacheRange(1);
}

int CmdAccessSize(void* context, int id, int mode, intptr_t argument)
{
    if (mode != kModeCommand)
        return 1;
    SkipBlanksAtCursor();
    if (*ParseCursor != '\0') {
        const AccessSizeOption* found = nullptr;
        for (const AccessSizeOption& o : kAccessSizes)
            if (MatchRegisterName(o.keyword, ParseCursor) != 0) {
                found = &o;
                break;
            }
        if (!found) {
            ShowError(1);
            return 1;
        }
        BlockAccessWidth = found->bytes;
    }
    ConsolePrintf("\nAccess size = %d bits\n", BlockAccessWidth * 8);
    return 0;
}

void CmdCacheCommand()
{
    CmdCacheFlush(nullptr, 0, kModeCommand, 0);
}

void CmdAccsCommand()
{
    CmdAccessSize(nullptr, 0, kModeCommand, 0);
}
