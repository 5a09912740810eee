// The parsers of the single option letters. Each reads only its own syntax
// at ParseCursor; the parsing loop goes on where it stopped.
#include <cctype>

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/keyinput.h"
#include "engine/options.h"
#include "engine/strfuncs.h"

namespace {

constexpr uint32_t kLeastMacroAreaSize = 192;
constexpr uint32_t kMaxTabSize = 16;
constexpr int kExtensionLetters = 8;
constexpr uint32_t kSourceDirFileNameSize = 256;

bool IsSeparator(char c) { return c == ',' || c == ';'; }
bool EndsName(char c) { return static_cast<uint8_t>(c) <= 0x20; }
char UpperAtCursor(int offset) { return static_cast<char>(std::toupper(static_cast<uint8_t>(ParseCursor[offset]))); }

// n × 64 without wrapping past 32 bits.
uint32_t Times64(uint32_t n) { return n > 0x3FFFFFF ? 0xFFFFFFC0u : n * 64; }

// A name or list at the cursor: in double quotes up to the closing quote
// (blanks kept) or the end, else up to a byte at or below 0x20. Clipped to
// size - 1 characters; returns the length kept.
uint32_t TakeQuotedOrPlain(char* out, uint32_t size)
{
    bool quoted = *ParseCursor == '"';
    if (quoted)
        ++ParseCursor;
    uint32_t n = 0;
    while (*ParseCursor != 0 && (quoted ? *ParseCursor != '"' : !EndsName(*ParseCursor))) {
        if (n + 1 < size)
            out[n++] = *ParseCursor;
        ++ParseCursor;
    }
    if (quoted && *ParseCursor == '"')
        ++ParseCursor;
    out[n] = 0;
    return n;
}

void TakeKeystrokeFile(const char* rest, uint16_t* on, uint16_t* off)
{
    if (MatchKeyword(rest) != 0) {
        EngineErrorWord = 1;
        return;
    }
    TakeOptionName(KeystrokeFileName, sizeof KeystrokeFileName);
    *on = 1;
    *off = 0;
}

void ReadSourceDirFile()
{
    char name[kSourceDirFileNameSize];
    TakeQuotedOrPlain(name, sizeof name);
    int32_t handle = FileOpen(name, kFileRead);
    int32_t length = handle == -1 ? -1 : FileRead(handle, EngineOptionText, kEngineOptionTextSize - 1);
    if (handle != -1)
        FileClose(handle);
    if (length <= 0) {
        EngineOptionText[0] = 0;
        EngineErrorWord = 1;
        return;
    }
    EngineOptionText[length] = 0;
}

}   // namespace

// The first number is left out only by a separator; anything else must be a
// number. A refused option changes neither size.
void OptionStoreSizes()
{
    uint32_t store = DebugStoreSizeValue, macro = MacroAreaSize;
    if (!IsSeparator(*ParseCursor)) {
        uint32_t n = ParseDecimalArg();
        store = n ? Times64(n) : 0x800;
    }
    for (int index = 0; IsSeparator(*ParseCursor) && !EngineErrorWord; ++index) {
        ++ParseCursor;
        uint32_t m = ParseDecimalArg();
        if (index == 0)
            macro = Times64(m) < kLeastMacroAreaSize ? kLeastMacroAreaSize : Times64(m);
    }
    if (EngineErrorWord)
        return;
    DebugStoreSizeValue = store;
    MacroAreaSize = macro;
}

void OptionSourceExtension()
{
    if (EndsName(*ParseCursor))
        return;
    // The dot is always put first, also before a dot given with the text.
    int n = 0;
    DefaultSourceExtension[n++] = '.';
    while (!EndsName(*ParseCursor) && static_cast<uint8_t>(*ParseCursor) < 0x80) {
        if (n <= kExtensionLetters)
            DefaultSourceExtension[n++] = *ParseCursor;
        ++ParseCursor;
    }
    DefaultSourceExtension[n] = 0;
}

void OptionKeystrokePlayback() { TakeKeystrokeFile("EY", &KeystrokePlaybackOn, &KeystrokeRecordOn); }
void OptionKeystrokeRecord() { TakeKeystrokeFile("OG", &KeystrokeRecordOn, &KeystrokePlaybackOn); }

void OptionSourceDirs()
{
    if (UpperAtCursor(0) != 'D') {
        EngineErrorWord = 1;
        return;
    }
    ++ParseCursor;
    if (*ParseCursor == '$') {
        ++ParseCursor;
        ReadSourceDirFile();
        return;
    }
    TakeQuotedOrPlain(EngineOptionText, kEngineOptionTextSize);
}

void OptionTabOrBindings()
{
    if (MatchKeyword("AB") == 0) {
        uint32_t n = ParseDecimalArg();
        // 0 is kept; the source display expands tabs by at least one blank.
        TabSize = static_cast<uint16_t>(n > kMaxTabSize ? kMaxTabSize : n);
    } else if (MatchKeyword("SR") == 0) {
    } else if (MatchKeyword("ROLV") == 0) {
        CtrlLetterBindings[0]['X' - '@'] = 61;
        CtrlLetterBindings[0]['E' - '@'] = 62;
    }
}

void OptionToolchain()
{
    if (EndsName(*ParseCursor)) {
        ToolchainKind = 16;
        return;
    }
    char letter = UpperAtCursor(0);
    if (!std::isalpha(static_cast<uint8_t>(letter)))
        return;
    ++ParseCursor;
    switch (letter) {
    case 'C':
        if (UpperAtCursor(0) == 'W') {
            ++ParseCursor;
            ToolchainKind = 6;
            return;
        }
        ToolchainKind = 1;
        if (*ParseCursor == '4') {
            ++ParseCursor;
        } else if (*ParseCursor == ',') {
            ++ParseCursor;
            ParseDecimalArg();
        }
        return;
    case 'D':
        ToolchainKind = 8;
        return;
    case 'G':
        ToolchainKind = 4;
        if (UpperAtCursor(0) == 'X') {
            ++ParseCursor;
            BaseNameMode = 1;
        }
        return;
    case 'V':
        ToolchainKind = 7;
        return;
    default:
        return;
    }
}
