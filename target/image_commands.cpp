// The commands RD and WR: their arguments, the kind of file, and the report
// of a transfer.
#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/strfuncs.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "platform/system/file_replace.h"
#include "program/source_files.h"
#include "resources/message_ids.h"
#include "target/flash_buffer.h"
#include "target/image_file.h"
#include "target/image_internal.h"
#include "target/memory_layer.h"

namespace {

constexpr uint32_t kKindTestBytes = 512;
constexpr int kKindTestLines = 4;
// The '\r' returns to the start of the line so that this text overwrites it, and the trailing
// spaces cover the rest.
constexpr const char* kCancelText = "\rCancel                         ";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Of the first four lines that start in the file's first 512 bytes, each
// begins with 'S'. The file is read again from its start afterwards.
bool LooksLikeSRecords(int32_t handle)
{
    char head[kKindTestBytes];
    const int32_t n = FileRead(handle, head, sizeof head);
    // The seek comes before any check, so the reader starts at byte 0 whichever way this returns.
    FileSeek(handle, 0, 0);
    int lines = 0;
    // A head of "S0...\r\nS1..." counts two lines and passes; an empty file counts none and
    // returns false.
    for (int32_t i = 0; i < n && lines < kKindTestLines;) {
        if (head[i] != 'S')
            return false;
        ++lines;
        while (i < n && head[i] != '\r' && head[i] != '\n')
            ++i;
        while (i < n && (head[i] == '\r' || head[i] == '\n'))
            ++i;
    }
    return lines != 0;
}

// The rest of the line holds nothing more.
bool AtLineEnd()
{
    SkipBlanksAtCursor();
    // A pending parse error counts as not being at the end of the line.
    return EngineErrorWord == 0 && *ParseCursor == '\0';
}

// ",value" at the cursor.
bool ParseCommaValue(uint32_t* value)
{
    SkipBlanksAtCursor();
    if (*ParseCursor != ',')
        return false;
    ++ParseCursor;
    *value = ParseValueArg();
    return EngineErrorWord == 0;
}

void ShowMapError()
{
    ConPutChar('\n');
    ShowError(kMessageMapError);
}

void ReportRead(ImageResult result, const ImageRange& range)
{
    // Only a cancel and a finished read fall through to the tidy-up at the end; every error
    // returns before it.
    switch (result) {
    case ImageResult::kEndOfFile:
        ShowError(kMessageBadFileFormat);
        return;
    case ImageResult::kBadRecord:
        ShowError(kMessageChecksum);
        return;
    case ImageResult::kUnmapped:
        ConsolePrintf("\n%08lx ", range.unmapped);
        ShowError(kMessageMapError);
        return;
    case ImageResult::kTargetFailed:
        return;   // its text has been shown
    case ImageResult::kCancelled:
        ConPuts(kCancelText);
        break;
    default:
        // A read that wrote nothing, such as an S-record file with only an S0 and an end record,
        // reports the nothing-read message.
        if (range.any)
            ConsolePrintf("\rComplete: %08lx-%08lx", range.start, range.end);
        else
            ShowError(kMessageNothingRead);
        break;
    }
    TransferCancelFlag = 0;
    RequestScreenRefresh();
    FlushFlashBuffer(kFlushKeep);
}

void ReportWrite(ImageResult result, uint32_t start, uint32_t end)
{
    switch (result) {
    case ImageResult::kDiskFull:
        ShowError(kMessageDiskFull);
        break;
    case ImageResult::kTargetFailed:
        ShowMapError();
        break;
    case ImageResult::kCancelled:
        ConPuts(kCancelText);
        break;
    default:
        ConsolePrintf("\rComplete: %08lx-%08lx", start, end);
        break;
    }
    // Unlike a read, a write clears TransferCancelFlag for every result.
    TransferCancelFlag = 0;
}

// RD's arguments after the name: S-records take an optional offset, a
// raw file needs its address.
bool ParseReadArguments(bool records, uint32_t* value)
{
    *value = 0;
    SkipBlanksAtCursor();
    // With no arguments, S-records read at offset 0, while a raw file, which needs an address, is
    // refused.
    if (*ParseCursor == '\0')
        return records;
    // Otherwise there must be exactly one ",value" and nothing after it.
    return ParseCommaValue(value) && AtLineEnd();
}

}   // namespace

bool IsSRecordExtension(const char* extension)
{
    return StrEqualNoCase(extension, "S") == 0 || StrEqualNoCase(extension, "MX") == 0;
}

bool ParseImageFileName(char* name, const char** extension)
{
    SkipBlanksAtCursor();
    std::size_t n = 0;
    for (; *ParseCursor != '\0' && *ParseCursor != ','; ++ParseCursor) {
        // The loop stops one short of kImageNameSize to leave room for the terminator, so a longer
        // name fails.
        if (n + 1 == kImageNameSize)
            return false;
        name[n++] = *ParseCursor;
    }
    while (n > 0 && IsBlank(name[n - 1]))
        --n;
    name[n] = '\0';
    const char* dot = nullptr;
    for (const char* p = name; *p; ++p) {
        // A Shift JIS lead and trail pair is skipped whole, so a trail byte equal to '\' is not
        // taken as a separator.
        if (IsSjisLead(static_cast<uint8_t>(p[0])) && IsSjisTrail(static_cast<uint8_t>(p[1])))
            ++p;
        else if (*p == '/' || *p == '\\' || *p == ':')
            dot = nullptr;
        else if (*p == '.')
            dot = p;
    }
    *extension = dot ? dot + 1 : name + n;
    return n != 0;
}

void CmdReadImage()
{
    CloseSourceFiles();
    EngineErrorWord = 0;
    char name[kImageNameSize];
    const char* extension;
    const bool named = ParseImageFileName(name, &extension);
    bool records = named && IsSRecordExtension(extension);
    if (named)
        PrefixBaseDir(name, sizeof name);
    const int32_t handle = named ? FileOpen(name, kFileRead) : -1;
    if (handle < 0) {
        ShowError(kMessageNoFile);
        return;
    }
    // A file whose name says raw is still read as S-records when its first lines start with 'S'.
    records = records || LooksLikeSRecords(handle);
    uint32_t value;
    if (!ParseReadArguments(records, &value)) {
        FileClose(handle);
        // The parse error is cleared so that only the format message is shown.
        EngineErrorWord = 0;
        ShowError(kMessageBadFormat);
        return;
    }
    ConPuts("\nRead ");
    ConPuts(name);
    ConPutChar('\n');
    YieldToGui();
    ImageRange range;
    const ImageResult result = records ? ReadSRecordImage(handle, value, &range) : ReadRawImage(handle, value, &range);
    FileClose(handle);
    ReportRead(result, range);
    EngineErrorWord = 0;
}

void CmdWriteImage()
{
    EngineErrorWord = 0;
    char name[kImageNameSize];
    const char* extension;
    uint32_t start = 0, end = 0, offset = 0;
    // The name, start and end are all required, and the file kind is decided only when they
    // parsed.
    bool good = ParseImageFileName(name, &extension) && ParseCommaValue(&start) && ParseCommaValue(&end);
    const bool records = good && IsSRecordExtension(extension);
    SkipBlanksAtCursor();
    if (good && *ParseCursor == ',')
        good = ParseCommaValue(&offset);
    // The end must exceed the start, so "WR f,100,100" is refused.
    if (!good || !AtLineEnd() || end <= start) {
        EngineErrorWord = 0;
        ShowError(kMessageBadWriteFormat);
        return;
    }
    if (!CheckMemoryMap(start) || !CheckMemoryMap(end)) {
        // MemoryMapError is cleared before the message is shown.
        MemoryMapError = 0;
        ShowMapError();
        return;
    }
    PrefixBaseDir(name, sizeof name);
    ConPuts("\nWrite ");
    ConPuts(name);
    YieldToGui();
    // A full disk leaves the old file whole; what a cancel or a target that
    // stopped answering left is kept.
    const int32_t handle = BeginFileReplacement(name);
    if (handle < 0) {
        ShowError(kMessageCannotCreate);
        return;
    }
    ImageResult result = records ? WriteSRecordImage(handle, start, end, offset) : WriteRawImage(handle, start, end);
    // Only kDiskFull abandons the replacement. Every other result, a cancel or a target failure
    // included, is finished, and a finish that fails is reported as a full disk.
    if (result == ImageResult::kDiskFull)
        AbandonFileReplacement(handle);
    else if (!FinishFileReplacement(handle))
        result = ImageResult::kDiskFull;
    ReportWrite(result, start, end);
}
