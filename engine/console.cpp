// Where each console character goes: the line collector, a caller's capture
// buffer, a screen region, or the command area with its copy file.
#include "engine/console.h"

#include "engine/console_internal.h"
#include "engine/task.h"
#include "engine/textscreen.h"

uint16_t LineCollectorMode = 0;
char* LineCollectorPtr = nullptr;
char* LineCollectorEnd = nullptr;
uint32_t LineCollectorLength = 0;
uint32_t LineCollectorCount = 0;

char* ConsoleCapturePtr = nullptr;
uint16_t ConsoleCaptureColumn = 0;

uint8_t ConsoleListing = 1;
uint8_t MacroEchoFlag = 1;
uint8_t ConsoleLastChar = 0;
uint16_t PrintEscapeMode = 0;
uint16_t UserBreakFlag = 0;

namespace {

// One byte into the current line, keeping room for its NUL.
void CollectByte(char c)
{
    if (LineCollectorPtr + 1 < LineCollectorEnd) {
        *LineCollectorPtr++ = c;
        ++LineCollectorLength;
    }
}

void EndCollectedLine()
{
    // The NUL always fits, because CollectByte left one byte free.
    if (LineCollectorLength == 0)
        return;
    *LineCollectorPtr++ = '\0';
    ++LineCollectorCount;
    LineCollectorLength = 0;
}

void LineCollectorPut(uint8_t c)
{
    if (c == '\t') {
        // A tab pads with spaces to the next multiple of 8: at length 3 it adds 5. At length 8 it
        // adds a full 8, since at least one is always written. It stops early when the buffer is
        // full.
        do
            CollectByte(' ');
        while (LineCollectorLength % 8 != 0 && LineCollectorPtr + 1 < LineCollectorEnd);
    } else if (c == '\n' || c == '\r') {
        EndCollectedLine();
    } else {
        CollectByte(static_cast<char>(c));
    }
}

void CapturePut(uint8_t c)
{
    // At most kCaptureBufferSize - 1 = 199 bytes are stored, which leaves room for the NUL that
    // EndConsoleCapture writes.
    if (ConsoleCaptureColumn + 1u >= kCaptureBufferSize)
        return;
    // Colour codes are dropped from captures outside the task.
    if (!EngineInTaskFlag && (c == kColourRestore || c == kColourSelect))
        return;
    *ConsoleCapturePtr++ = static_cast<char>(c);
    ++ConsoleCaptureColumn;
}

bool ReachesCommandArea()
{
    // The command area gets text only with no collector and no capture, while the command region
    // is active, listing is on, and the engine runs in its task.
    return !LineCollectorMode && ConsoleCapturePtr == nullptr && TextScreen.region == kRegionCommand &&
        ConsoleListing && EngineInTaskFlag;
}

// Bytes 8 to 0xFD go to the copy file. Bytes below 8 and 0xFE to 0xFF do not.
bool IsCopiedByte(uint8_t c) { return c >= 8 && c <= 0xFD; }

}   // namespace

void StartLineCollector(char* buffer, std::size_t size)
{
    LineCollectorPtr = buffer;
    LineCollectorEnd = buffer + size;
    LineCollectorLength = 0;
    LineCollectorCount = 0;
    LineCollectorMode = 1;
}

void StopLineCollector()
{
    // A pending line is ended only when the collector was on.
    if (LineCollectorMode)
        EndCollectedLine();
    LineCollectorMode = 0;
}

void BeginConsoleCapture(char* buffer)
{
    ConsoleCapturePtr = buffer;
    ConsoleCaptureColumn = 0;
}

uint16_t EndConsoleCapture()
{
    uint16_t length = ConsoleCaptureColumn;
    // The pointer already sits past the last stored byte, so the NUL ends the text.
    if (ConsoleCapturePtr != nullptr)
        *ConsoleCapturePtr = '\0';
    ConsoleCapturePtr = nullptr;
    ConsoleCaptureColumn = 0;
    return length;
}

ConsoleRedirection SetAsideConsoleRedirection()
{
    const ConsoleRedirection saved{LineCollectorMode,  LineCollectorPtr,  LineCollectorEnd,    LineCollectorLength,
                                   LineCollectorCount, ConsoleCapturePtr, ConsoleCaptureColumn};
    // Both redirections are off until RestoreConsoleRedirection puts back the saved pointers and
    // counts.
    LineCollectorMode = 0;
    ConsoleCapturePtr = nullptr;
    ConsoleCaptureColumn = 0;
    return saved;
}

void RestoreConsoleRedirection(const ConsoleRedirection& saved)
{
    LineCollectorMode = saved.collectorMode;
    LineCollectorPtr = saved.collectorPtr;
    LineCollectorEnd = saved.collectorEnd;
    LineCollectorLength = saved.collectorLength;
    LineCollectorCount = saved.collectorCount;
    ConsoleCapturePtr = saved.capturePtr;
    ConsoleCaptureColumn = saved.captureColumn;
}

void ConPutChar(int character)
{
    uint8_t c = static_cast<uint8_t>(character);
    // The collector comes first, then a capture, then any region other than the command region,
    // and only then the command area.
    if (LineCollectorMode) {
        LineCollectorPut(c);
    } else if (ConsoleCapturePtr != nullptr) {
        CapturePut(c);
    } else if (TextScreen.region != kRegionCommand) {
        ScreenPutCell(c);
    } else if (ReachesCommandArea()) {
        // Outside the task command-area text is dropped, copy file included.
        CommandAreaPutChar(c);
        if (IsCopiedByte(c))
            CopyFilePutByte(c);
        // ConsoleLastChar changes only for text that reaches the command area.
        ConsoleLastChar = c;
    }
}

void ConPutCharToCopyFile(int character)
{
    uint8_t c = static_cast<uint8_t>(character);
    // The test is made before the output. When ConPutChar already copied the byte it is not copied
    // again, so each byte reaches the file once.
    bool copied = ReachesCommandArea();
    ConPutChar(c);
    if (!copied && IsCopiedByte(c))
        CopyFilePutByte(c);
}
