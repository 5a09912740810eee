// CACHE (flush a range of the target's caches) and ACCS (the block access
// width).
#include <iterator>

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/option_table.h"
#include "engine/strfuncs.h"
#include "platform/system/string_resource.h"
#include "target/emulator_calls.h"
#include "target/register_internal.h"

namespace {

constexpr int kCacheDialog = 223;
constexpr int16_t kCacheDialogHelp = 95;

// Kept between commands: the range last flushed, the length last typed
// (the next default), and the length the command line or dialog gives.
uint32_t CacheFlushStart = 0;
uint32_t CacheFlushLength = 0;
uint32_t CacheFlushTypedLength = 0;
uint32_t CacheFlushGivenLength = 0;

// The dialog's group box and labels (strings 1332-1334, loaded at its
// first run), then start and length: positional on the command line,
// edits in the dialog.
constexpr unsigned kCacheFlushTextsString = 1332;
char CacheFlushTexts[3][32];
OptionDescriptor CacheFlushRows[] = {
    StaticRow(109, CacheFlushTexts[0]),
    StaticRow(1201, CacheFlushTexts[1]),
    StaticRow(1202, CacheFlushTexts[2]),
    OptionRow(nullptr, 101, OptionType::kHex32, &CacheFlushStart, 0, kOptGroupEnd),
    OptionRow(nullptr, 102, OptionType::kHex32, &CacheFlushGivenLength, 0, kOptGroupEnd),
};
constexpr int kCacheFlushRowCount = 5;

int FlushCacheRange(int print)
{
    if (CacheFlushLength == 0)
        return 0;
    const ZxeCacheRange range{CacheFlushStart, CacheFlushLength};
    if (EmuCheck(ZxeBinding::SetData2(&range, sizeof range)) != 0)
        return 1;
    if (print) {
        ConPuts("\nCache flushed.\n");
        ConsolePrintf("Start Address = %08X\n", CacheFlushStart);
        ConsolePrintf("Length        = %08X\n", CacheFlushLength);
    }
    return 0;
}

// A length of 0 flushes nothing and keeps the earlier default.
void TakeGivenLength()
{
    CacheFlushLength = CacheFlushGivenLength;
    if (CacheFlushGivenLength != 0)
        CacheFlushTypedLength = CacheFlushGivenLength;
}

// 1 when a range was given, 0 for the repeat of the last flush, -1 after
// a parse failure.
int ParseCacheRange()
{
    SkipBlanksAtCursor();
    if (*ParseCursor == '\0')
        return 0;
    CacheFlushGivenLength = CacheFlushTypedLength;
    if (ParseOptionArgs(kCacheFlushRowCount, CacheFlushRows) == 0)
        return -1;
    TakeGivenLength();
    return 1;
}

int CacheFlushDialog()
{
    if (CacheFlushTexts[0][0] == '\0')
        for (unsigned i = 0; i < 3; ++i)
            LoadStringResource(kCacheFlushTextsString + i, CacheFlushTexts[i], sizeof CacheFlushTexts[i]);
    CacheFlushGivenLength = CacheFlushTypedLength;
    if (RunOptDialog(kCacheDialog, kCacheDialogHelp, kCacheFlushRowCount, CacheFlushRows) != 1)
        return 0;
    TakeGivenLength();
    return FlushCacheRange(0) == 0;
}

// ACCS: the access width in bits or by size letter.
OptionDescriptor AccessSizeRows[] = {
    OptionRow("8", 0, OptionType::kRadio16, &BlockAccessWidth, 1),
    OptionRow("16", 0, OptionType::kRadio16, &BlockAccessWidth, 2),
    OptionRow("32", 0, OptionType::kRadio16, &BlockAccessWidth, 4),
    OptionRow("64", 0, OptionType::kRadio16, &BlockAccessWidth, 8),
    OptionRow("B", 0, OptionType::kRadio16, &BlockAccessWidth, 1),
    OptionRow("W", 0, OptionType::kRadio16, &BlockAccessWidth, 2),
    OptionRow("D", 0, OptionType::kRadio16, &BlockAccessWidth, 4),
    OptionRow("Q", 0, OptionType::kRadio16, &BlockAccessWidth, 8),
};

}   // namespace

int CmdCacheFlush(void* context, int id, int mode, intptr_t argument)
{
    if (mode == kModeDialog)
        return CacheFlushDialog();
    if (mode != kModeCommand || ParseCacheRange() < 0)
        return 1;
    return FlushCacheRange(1);
}

int CmdAccessSize(void* context, int id, int mode, intptr_t argument)
{
    if (mode != kModeCommand)
        return 1;
    SkipBlanksAtCursor();
    if (*ParseCursor != '\0' && ParseOptionArgs(static_cast<int>(std::size(AccessSizeRows)), AccessSizeRows) == 0)
        return 1;
    ConsolePrintf("\nAccess size = %d bits\n", BlockAccessWidth * 8);
    return 0;
}

void CmdCacheCommand()
{
    TellingEmuFailure([] { CmdCacheFlush(nullptr, 0, kModeCommand, 0); });
}

void CmdAccsCommand() { CmdAccessSize(nullptr, 0, kModeCommand, 0); }
