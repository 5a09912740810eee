// The store's load, its file choice, the guarded layer and the calls that
// reach the engine and the target.
#include "iowindow/store/io_def_store.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/strfuncs.h"
#include "engine/task.h"
#include "iowindow/store/io_def_lexer.h"
#include "iowindow/store/io_preprocessor.h"
#include "iowindow/store/io_store_tree.h"
#include "platform/system/files.h"
#include "program/debug_store.h"
#include "target/config_file.h"
#include "target/cpu_settings.h"

namespace {

// The directory that definition files are read from. OpenPreprocessorFiles joins it to the file
// name with "%s%s" and adds no separator, so a value given to SetIoDefinitionDirectory must
// already end in one.
std::string Directory = ProgramFileDirectory();
// The single text that every form field shares. It is one byte longer than kIoFormTextSize so that
// it can hold the terminator.
char FormText[kIoFormTextSize + 1] = "12345678";

// One row of the file table: up to three chip codes that all select the same file. Unused slots
// hold kNone.
struct FileChoice {
    uint16_t codes[3];
    const char* file;
};
// The codes of each file (0xFFFF: none).
constexpr uint16_t kNone = 0xFFFF;
// GetIoDefinitionFileName scans this table from the top, and the first row holding a code wins. A
// code listed in two rows would only ever reach the earlier row's file.
const FileChoice kFileChoices[] = {
    {{0, 6, 15}, "RVDV851.IO"},
    {{5, 8, kNone}, "RVDV853.IO"},
    {{7, 12, kNone}, "RVDV852.IO"},
    {{9, 13, kNone}, "RVDV854.IO"},
    {{16, 19, kNone}, "RVDV831.IO"},
    {{22, kNone, kNone}, "RVDV850SA1.IO"},
    {{28, 29, kNone}, "RVDV832.IO"},
    {{47, kNone, kNone}, "RVDV850SB1.IO"},
    {{50, kNone, kNone}, "RVDV850EMA1.IO"},
    {{51, kNone, kNone}, "RVDV850EIA1.IO"},
    {{67, 68, kNone}, "RVDARM9.IO"},
    {{70, 71, kNone}, "RVDVR4131.IO"},
    {{72, 73, kNone}, "RVDVR4181A.IO"},
    {{76, kNone, kNone}, "RVDV850EANNA.IO"},
    {{77, 78, kNone}, "RVDARM925.IO"},
    {{83, kNone, kNone}, "RVDV850EME2.IO"},
    {{84, 85, kNone}, "RVDV850EMA3.IO"},
    {{88, 89, kNone}, "RVDVR4133.IO"},
    {{90, 91, kNone}, "RVDARM922.IO"},
    {{92, 93, kNone}, "RVDARM926.IO"},
};
// The file used for any chip code that no row lists.
constexpr const char* kOtherChipsFile = "RVDVR4122.IO";

// A guarded call: the caller's error word is kept aside and the work runs
// with an abort point of its own; what it fails with stays in the word,
// which the work's wrapper reads before the caller's comes back.
template <class Work> auto Guarded(Work&& work)
{
    const uint16_t callerError = EngineErrorWord;
    EngineErrorWord = 0;
    // The result is value-initialized, so when the work does not come back with a value, the
    // guarded call yields 0 or false.
    decltype(work()) result{};
    GuardedRegion([&] { result = work(); });
    // The work's own error word is dropped here, after the work has read it. Putting the caller's
    // word back keeps a failure inside the guarded call from appearing as the caller's error.
    EngineErrorWord = callerError;
    return result;
}

bool ReadPort(uint32_t address, uint16_t size, uint32_t* value)
{
    // While an earlier failure is still waiting to be shown, no port access is made and *value
    // keeps the caller's older value.
    if (PendingErrorCode)
        return false;
    return Guarded([&] {
        bool aborted = true;
        uint32_t got = 0;
        switch (size) {
        case 1:
            got = PortReadByte(address);
            break;
        case 2:
            got = PortReadHalf(address);
            break;
        case 4:
            got = PortReadWord(address);
            break;
        // A size other than 1, 2 or 4 makes no access and reports false.
        default:
            return false;
        }
        // The error word was cleared by Guarded, so any error raised by the port read shows up
        // here as non-zero. In that case *value is left as it was.
        aborted = EngineErrorWord != 0;
        if (!aborted)
            *value = got;
        return !aborted;
    });
}

void WritePort(uint32_t address, uint32_t value, uint16_t size)
{
    if (PendingErrorCode)
        return;
    // A write reports nothing back. Any error word it sets is discarded when Guarded restores the
    // caller's word.
    Guarded([&] {
        switch (size) {
        case 1:
            PortWriteByte(address, static_cast<uint8_t>(value));
            break;
        case 2:
            PortWriteHalf(address, static_cast<uint16_t>(value));
            break;
        case 4:
            PortWriteWord(address, value);
            break;
        default:
            break;
        }
        return 0;
    });
}

// The order of these steps matters. Earlier records and the open output are cleared first. The
// chip symbol must be defined after OpenPreprocessorFiles resets the symbol table, but before the
// preprocessor runs, so that the file's conditions can test it.
uint16_t LoadWork()
{
    IoDefClearError();
    IoResetRecords();
    IoLex.inParse = false;
    ClosePreprocessorOutput();
    if (OpenPreprocessorFiles(Directory.c_str(), IoDefFileName()) < 0)
        return 0;
    char chip[24];
    // For example, HardwareId 6 gives the text "CPUID_0006 1", which defines CPUID_0006 with the
    // value 1. The buffer holds the longest form: 6 + 5 + 2 bytes plus the terminator.
    std::snprintf(chip, sizeof chip, "CPUID_%04u 1", static_cast<unsigned>(HardwareId));
    if (!PpDefineText(chip) || !RunPreprocessor())
        return 0;
    if (IoDefParseFile() != 0)
        return 0;
    // The store is marked loaded, and its save and restore pair is installed, only after a parse
    // that returned 0.
    SetIoStoreLoaded(true);
    IoStoreKeeper = {IoStoreSaveToTemp, IoStoreLoadFromTemp};
    return IoVisibleLineCount();
}

}   // namespace

void SetIoDefinitionDirectory(const char* directory) { Directory = directory; }
const char* IoDefinitionDirectory() { return Directory.c_str(); }

// Every slot of every row is checked. For example, code 8 gives "RVDV853.IO", and code 14, which
// no row holds, gives kOtherChipsFile.
const char* GetIoDefinitionFileName(uint16_t chipCode)
{
    for (const FileChoice& choice : kFileChoices)
        for (uint16_t code : choice.codes)
            if (code == chipCode)
                return choice.file;
    return kOtherChipsFile;
}

const char* IoDefFileName() { return GetIoDefinitionFileName(HardwareId); }

// The whole load runs inside one guarded call, so an engine failure during it ends as a return of
// 0.
uint16_t IoDefLoad() { return Guarded(LoadWork); }

void IoDefClose()
{
    ClosePreprocessorOutput();
    // An empty path means no temporary file was ever named, so nothing is deleted.
    if (PreprocessorOutputPath()[0])
        FileDelete(PreprocessorOutputPath());
}

uint16_t IoDefExpand(uint16_t line)
{
    return Guarded([=] { return IoSetCollapsed(line, 0); });
}
uint16_t IoDefCollapse(uint16_t line)
{
    return Guarded([=] { return IoSetCollapsed(line, 1); });
}

// *line is zeroed before the guarded call so it reads 0 when the work is cut short. When an error
// is already recorded, nothing is revealed and 0 is returned.
uint16_t IoDefRevealNode(uint16_t entry, uint16_t* line)
{
    *line = 0;
    return Guarded([=] { return IoDefErrorRecorded() ? uint16_t{0} : IoReveal(entry, line); });
}

uint16_t IoDefEntryAtLine(uint16_t line)
{
    return Guarded([=] { return IoEntryOnLine(line); });
}

int IoDefParseEntryBodyAt(uint16_t lineOrEntry, int byNumber)
{
    return Guarded([=] {
        // A non-zero byNumber takes the value as an entry number. Otherwise the value is a visible
        // line, mapped to its entry through IoEntryOnLine.
        uint16_t entry = byNumber ? lineOrEntry : IoEntryOnLine(lineOrEntry);
        return IoDefParseEntryBody(entry);
    });
}

int IoDefParseNumber(const char* given, uint32_t* value, int radix)
{
    char text[256];
    // The given text is copied into a local writable buffer, cut to 255 bytes, because the
    // engine's parser runs on ParseCursor, which is a char pointer.
    std::snprintf(text, sizeof text, "%s", given);
    return Guarded([&] {
        // The parse cursor and the default radix are engine globals. They are saved here and
        // restored below, so that reading a typed number leaves any parse the engine is in the
        // middle of exactly where it was.
        char* const saved = ParseCursor;
        const uint16_t savedRadix = DefaultRadix;
        ParseCursor = text;
        DefaultRadix = 16;
        uint32_t got = radix == 10 ? ParseDecimalArg() : EvalArgument();
        SkipBlanksAtCursor();
        // The number is bad when the engine flagged an error, when anything other than blanks
        // follows it, or when the text was empty. For example, "12 x" leaves the cursor on "x", so
        // it is bad.
        bool bad = EngineErrorWord != 0 || *ParseCursor != '\0' || text[0] == '\0';
        ParseCursor = saved;
        DefaultRadix = savedRadix;
        // The error is reported only through the return value; Guarded then restores the caller's
        // word.
        EngineErrorWord = 0;
        if (!bad)
            *value = got;
        return bad ? 1 : 0;
    });
}

IoDefErrorCode IoDefLastError(uint16_t* extra, uint16_t* line)
{
    // This is read directly, outside any guarded call; it copies the recorded error's extra value
    // and line.
    const IoDefError& error = IoDefRecordedError();
    *extra = error.extra;
    *line = error.line;
    return error.code;
}

bool IoRegisterRead(uint32_t address, uint16_t size, uint32_t* value) { return ReadPort(address, size, value); }
void IoRegisterWrite(uint32_t address, uint32_t value, uint16_t size) { WritePort(address, value, size); }
// The Alt pair goes through exactly the same port calls as the plain pair.
bool IoRegisterReadAlt(uint32_t address, uint16_t size, uint32_t* value) { return ReadPort(address, size, value); }
void IoRegisterWriteAlt(uint32_t address, uint32_t value, uint16_t size) { WritePort(address, value, size); }

// The field number is ignored. Every field receives the same text, copied together with its
// terminator.
void IoFormFieldText(uint16_t, char (&buffer)[kIoFormTextSize + 1]) { std::memcpy(buffer, FormText, sizeof FormText); }

int IoFormFieldStore(uint16_t, const char* text)
{
    // A text that is too long is refused and FormText keeps its previous contents. A text that
    // fits is copied whole.
    if (std::strlen(text) > kIoFormTextSize)
        return 1;
    std::snprintf(FormText, sizeof FormText, "%s", text);
    return 0;
}
