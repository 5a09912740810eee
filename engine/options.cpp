// Engine start-up options: the settings with their defaults and the parsing
// loop over the option text, one handler per option letter.
#include "engine/options.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/strfuncs.h"

char EngineOptionText[kEngineOptionTextSize];
uint32_t DebugStoreSizeValue = 0x10000;
uint32_t MacroAreaSize = 2048;
char DefaultSourceExtension[10] = ".C";
uint16_t JapaneseTextFlag = 1;
uint16_t KeystrokeRecordOn;
uint16_t KeystrokePlaybackOn;
char KeystrokeFileName[kKeystrokeFileNameSize];
uint16_t SetupAfterFatalStartFlag;
uint32_t EmulatorInterfaceNumber;
uint16_t TabSize = 8;
uint16_t ToolchainKind = 16;
uint16_t BaseNameMode;
char ProgramFileName[kProgramFileNameSize];
uint16_t ProgramFileNameGiven;
char* SourceDirBlock;

namespace {

constexpr uint32_t kDebugStoreUnitBytes = 64000;
constexpr uint32_t kLeastDebugStoreUnits = 4;

char OptionWork[kOptionWorkSize];

// "不正なオプション指定 : " in Shift-JIS.
constexpr const char kIllegalOptionJapanese[] =
    "\x95\x73\x90\xb3\x82\xc8\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93\x8e\x77\x92\xe8 : ";
constexpr const char kIllegalOptionEnglish[] = "Illegal Option : ";

void OptionError() { EngineErrorWord = 1; }

void OptionNothing() { }
void OptionJapanese() { JapaneseTextFlag = 1; }
void OptionSetupAfterFatalStart() { SetupAfterFatalStartFlag = 1; }

void OptionEmulatorInterface()
{
    if (MatchKeyword("XE") != 0)
        return OptionError();
    uint32_t n = ParseDecimalArg();
    EmulatorInterfaceNumber = n > 3 ? 0 : n;
}

struct OptionRow {
    char letter;
    void (*handler)();
};

const OptionRow kOptionTable[] = {
    {'B', OptionStoreSizes},        {'G', OptionStoreSizes},
    {'E', OptionSourceExtension},   {'J', OptionJapanese},
    {'K', OptionKeystrokePlayback}, {'L', OptionKeystrokeRecord},
    {'N', OptionNothing},           {'Q', OptionSetupAfterFatalStart},
    {'S', OptionSourceDirs},        {'T', OptionTabOrBindings},
    {'X', OptionToolchain},         {'Z', OptionEmulatorInterface},
};

void (*OptionHandler(char letter))()
{
    for (const OptionRow& row : kOptionTable)
        if (row.letter == letter)
            return row.handler;
    return OptionError;
}

void SetOptionDefaults()
{
    ToolchainKind = 16;
    MacroAreaSize = 2048;
    DebugStoreSizeValue = 0x10000;
    EmulatorInterfaceNumber = 0;
}

void ShowOptionErrorBox(const char* failingWord)
{
    static char text[1280];
    std::snprintf(text, sizeof text, "%s%s", JapaneseTextFlag ? kIllegalOptionJapanese : kIllegalOptionEnglish,
                  failingWord);
    ShowErrorBox(0, text);
}

void KeepSourceDirList()
{
    if (EngineOptionText[0] == 0)
        return;
    uint32_t size = StrLen(EngineOptionText) + 1;
    SourceDirBlock = static_cast<char*>(AllocMem(size));
    if (SourceDirBlock)
        StrCopyLen(SourceDirBlock, EngineOptionText, size);
}

}   // namespace

uint32_t TakeOptionName(char* out, std::size_t size)
{
    SkipBlanksAtCursor();
    uint32_t n = 0;
    while (static_cast<uint8_t>(*ParseCursor) > 0x20 && static_cast<uint8_t>(*ParseCursor) < 0x80) {
        if (n + 1 < size)
            out[n++] = *ParseCursor;
        ++ParseCursor;
    }
    out[n] = 0;
    return n;
}

int ParseOptionText(const char* text, int* errorAt)
{
    StrCopyLen(OptionWork, text);
    char* savedCursor = ParseCursor;
    ParseCursor = OptionWork;
    EngineErrorWord = 0;
    char* word = OptionWork;
    for (;;) {
        SkipBlanksAtCursor();
        if (*ParseCursor == 0 || EngineErrorWord)
            break;
        word = ParseCursor;
        if (*ParseCursor != '-') {
            StrCopyLen(ProgramFileName, ParseCursor);
            ProgramFileNameGiven = 1;
            break;
        }
        char letter = static_cast<char>(std::toupper(static_cast<uint8_t>(ParseCursor[1])));
        void (*handler)() = OptionHandler(letter);
        if (handler != OptionError)
            ParseCursor += 2;
        handler();
    }
    int failed = EngineErrorWord != 0;
    *errorAt = failed ? static_cast<int>(word - OptionWork) : 0;
    EngineErrorWord = 0;
    ParseCursor = savedCursor;
    return failed;
}

void ParseEngineOptions()
{
    static char text[kOptionWorkSize];
    StrCopyLen(text, EngineOptionText);
    EngineOptionText[0] = 0;
    SetOptionDefaults();
    int errorAt = 0;
    int failed = ParseOptionText(text, &errorAt);
    DebugStoreSizeValue /= kDebugStoreUnitBytes;
    if (DebugStoreSizeValue < kLeastDebugStoreUnits)
        DebugStoreSizeValue = kLeastDebugStoreUnits;
    if (failed)
        ShowOptionErrorBox(text + errorAt);
    KeepSourceDirList();
}
