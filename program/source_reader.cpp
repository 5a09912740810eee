// Delivering source lines: the buffered reader, its index of every
// twentieth line, and the printed or copied line with its number.
#include <cstring>

#include "engine/console.h"
#include "engine/interpreter.h"
#include "engine/options.h"
#include "engine/strfuncs.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "program/modules.h"
#include "program/source_files.h"

char CodePaneFileName[kDirectorySize];
uint16_t CodePaneHorizontalOffset;
uint16_t CodePaneSourceFlag;
uint16_t ShowSourceMode = 1;
uint8_t SourceReadBuffer[kSourceBufferSize];
SourceReaderState SourceReader;

namespace {

constexpr int kEndByte = 26;
constexpr uint16_t kNumberAttribute = 3;
constexpr uint8_t kHighlightSelector = 3;   // the highlight of names on the console
constexpr uint32_t kMissingExtraLines = 9;

SourceReaderState& R = SourceReader;

int ReadByte()
{
    if (R.atEnd)
        return kEndByte;
    if (R.position >= R.count) {
        int32_t n = FileRead(R.handle, SourceReadBuffer, kSourceBufferSize);
        if (n <= 0) {
            R.atEnd = 1;
            return kEndByte;
        }
        R.count = static_cast<uint32_t>(n);
        R.position = 0;
    }
    uint8_t c = SourceReadBuffer[R.position++];
    ++R.fileOffset;
    if (c == kEndByte) {
        R.atEnd = 1;
        return kEndByte;
    }
    return c;
}

void SeekReader(uint32_t offset)
{
    FileSeek(R.handle, static_cast<int32_t>(offset), 0);
    R.position = R.count = 0;
    R.atEnd = 0;
    R.fileOffset = offset;
}

const SourceModule* ReaderModule()
{
    return R.module == kNoFileModule || R.module >= ModuleCount() ? nullptr : GetModuleRecord(R.module);
}

// The file offset of line 20 (k + 1), 0 when it is not known.
uint32_t IndexedOffset(uint32_t k)
{
    uint32_t offset = 0;
    if (const SourceModule* m = ReaderModule())
        ReadLineIndexSlot(m, k, &offset);
    return offset;
}

// The reader has arrived at the start of line nextLine: index it.
void NoteLineStart()
{
    uint32_t line = R.nextLine;
    if (line == 0 || line % kLinesPerIndexSlot != 0 || line >= R.indexLimit)
        return;
    if (const SourceModule* m = ReaderModule())
        WriteLineIndexSlot(m, line / kLinesPerIndexSlot - 1, R.fileOffset);
}

bool SkipLine()
{
    for (int c = ReadByte(); c != '\n'; c = ReadByte())
        if (c == kEndByte)
            return false;
    return true;
}

// Puts the reader on 0-based line z; false when the file ends first.
bool PositionOn(uint32_t z)
{
    if (z != R.nextLine) {
        uint32_t k = (z < R.indexLimit ? z : R.indexLimit) / kLinesPerIndexSlot;
        while (k > 0 && IndexedOffset(k - 1) == 0)
            --k;
        uint32_t start = k * kLinesPerIndexSlot;
        if (R.nextLine > z || R.nextLine < start) {
            SeekReader(k ? IndexedOffset(k - 1) : 0);
            R.nextLine = start;
        }
    }
    while (R.nextLine < z) {
        if (!SkipLine()) {
            R.knownLineCount = R.nextLine + 1;
            return false;
        }
        ++R.nextLine;
        NoteLineStart();
    }
    return true;
}

// Reads the line at the reader into text; true when the end of the file
// ended it.
bool ReadLine(char* text)
{
    std::size_t n = 0;
    uint16_t tab = TabSize ? TabSize : 1;
    bool end = false;
    for (;;) {
        int c = ReadByte();
        if (c == kEndByte) {
            end = true;
            break;
        }
        if (c == '\n')
            break;
        if (c == '\r') {
            end = !SkipLine();
            break;
        }
        if (c == '\t') {
            do {
                if (n < kSourceLineLimit)
                    text[n] = ' ';
                ++n;
            } while (n % tab);
        } else {
            if (n < kSourceLineLimit)
                text[n] = static_cast<char>(c);
            ++n;
        }
    }
    text[n < kSourceLineLimit ? n : kSourceLineLimit] = 0;
    return end;
}

// The character in the line number's attribute.
void PutInNumberAttribute(char c)
{
    ConPutChar(kColourSelect);
    ConPutChar(ColourSelectorOf(kNumberAttribute));
    ConPutChar(c);
    ConPutChar(kColourRestore);
}

void PrintHead(const char* file, uint32_t n, uint16_t mode)
{
    if (TextScreen.region > kRegionNoLineFeed && EngineInTaskFlag)
        ConPutChar('\n');
    if (CodePaneSourceFlag && mode == 1) {
        PrintLineNumber(n, kNumberAttribute);
        PutInNumberAttribute('|');
    } else {
        // Also outside the task: the disassembly pane's source rows are
        // drawn again there when a window redraws the pane.
        ConPutChar(kColourSelect);
        ConPutChar(kHighlightSelector);
        ConPuts(file);
        ConPutChar(':');
        PrintLineNumber(n, kNumberAttribute);
        ConPutChar(':');
    }
}

void Deliver(const char* file, uint32_t n, uint16_t mode, const char* text, bool end)
{
    if (mode <= 1) {
        PrintHead(file, n, mode);
        if (std::strlen(text) > CodePaneHorizontalOffset)
            ConPutsSkipColumns(text, CodePaneHorizontalOffset);
        if (end && EngineInTaskFlag)
            ConPuts("[EOF]");
        ConPutChar(kColourRestore);
    } else {
        StrCopyLen(CommandBuffer, text);
    }
    if (mode == 1)
        CacheSourceLine(n, text);
    R.nextLine = (n ? n : 1);
    R.lineAfterShown = R.nextLine + 1;
}

// Makes the file the reader's current file.
bool MakeCurrent(const char* file, uint16_t mode)
{
    StrCopyLen(R.file, file);
    const SourceModule* m = FindModule(file, 0);
    R.module = m ? CurrentModule : kNoFileModule;
    R.indexLimit = m ? m->lineIndexSlots * kLinesPerIndexSlot : 0;
    R.knownLineCount = kUnknownLineCount;
    // The cache follows the pane's file, also to a file that is not found:
    // the lines of the file before are not this one's.
    if (mode & 1)
        ResetLineCacheForFile();
    int32_t handle = OpenSourceFile(file);
    if (handle == -1) {
        R.missing = 1;
        R.indexLimit += kMissingExtraLines;
        return mode != 2;
    }
    R.handle = handle;
    R.missing = 0;
    R.position = R.count = 0;
    R.atEnd = 0;
    R.fileOffset = 0;
    R.nextLine = 0;
    return true;
}

}   // namespace

void CloseSourceFiles()
{
    if (R.handle > 0)
        FileClose(R.handle);
    R.handle = 0;
}

void ForgetSourceReaderFile()
{
    CloseSourceFiles();
    R.file[0] = 0;
    R.missing = 0;
    R.module = kNoFileModule;
}

void PrintLineNumber(uint32_t n, uint16_t attribute)
{
    uint16_t saved = TextScreen.attribute;
    ConPutChar(kColourSelect);
    ConPutChar(ColourSelectorOf(static_cast<CellAttribute>(attribute)));
    ConsolePrintf("%04u", n);
    TextScreen.attribute = saved;
}

int ShowSourceLines(const char* file, uint32_t n)
{
    uint16_t mode = ShowSourceMode;
    uint32_t z = n ? n - 1 : 0;
    bool sameFile = R.file[0] && StrEqualNoCase(R.file, file) == 0;
    bool current = sameFile && (R.handle > 0 || R.missing);
    if (sameFile && !current && R.knownLineCount != kUnknownLineCount && R.nextLine == z) {
        // Closed after it was read to its end: the line after the last one.
        if (mode >= 2)
            return 0;
        Deliver(file, n, mode, "", false);
        return 1;
    }
    if (!current && !MakeCurrent(file, mode))
        return 0;
    if (R.missing) {
        if (z >= R.indexLimit) {
            R.atEnd = 1;
            R.knownLineCount = R.indexLimit;
            return 0;
        }
        Deliver(file, n, mode, "", false);
        return 1;
    }
    if (R.knownLineCount != kUnknownLineCount && z >= R.knownLineCount)
        return 0;
    if (!PositionOn(z))
        return 0;
    char text[kSourceLineLimit + 1];
    bool end = ReadLine(text);
    if (end) {
        R.knownLineCount = z + 1;
        R.lastLineAtEnd = z + 1;
    }
    Deliver(file, n, mode, text, end);
    if (!end)
        NoteLineStart();
    return 1;
}
