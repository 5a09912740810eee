// Opening the emulator: the interface number from the -ZXE option, the
// connection, the failure box, and the unit-type text.
#include <cctype>
#include <cstring>

#include "engine/console.h"
#include "engine/interpreter.h"
#include "engine/options.h"
#include "engine/strfuncs.h"
#include "platform/system/message_box.h"
#include "target/emulator_calls.h"

namespace {

constexpr int kOpenErrorTextSize = 100;

// The decimal number at text, read with the engine's argument parser; the
// parser's state belongs to the engine, so it is put back afterwards.
uint32_t ReadInterfaceNumber(char* text)
{
    char* cursor = ParseCursor;
    uint16_t error = EngineErrorWord;
    ParseCursor = text;
    EngineErrorWord = 0;
    uint32_t number = ParseDecimalArg();
    ParseCursor = cursor;
    EngineErrorWord = error;
    return number;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Scans the option words up to the first word that is not an option (the
// program file name) for -ZXE<n>; any other option is passed over up to
// the next '-'.
void ScanInterfaceOption()
{
    static char copy[kEngineOptionTextSize];
    StrCopyLen(copy, EngineOptionText);
    char* p = copy;
    for (;;) {
        while (IsBlank(*p))
            ++p;
        if (*p != '-')
            return;
        if (std::toupper(static_cast<unsigned char>(p[1])) == 'Z') {
            if (KeywordPrefixLength("ZXE", p + 1) == 0)
                return;
            uint32_t number = ReadInterfaceNumber(p + 4);
            EmulatorInterfaceNumber = number > 3 ? 0 : number;
            return;
        }
        ++p;
        while (*p && *p != '-')
            ++p;
    }
}

void ShowOpenFailure(uint16_t code)
{
    char text[kOpenErrorTextSize + 16];
    text[0] = '\0';
    ZxeLibrary.GetErrorString(0, code, text, kOpenErrorTextSize);
    text[kOpenErrorTextSize - 1] = '\0';
    StrCat(text, "\nExit VELDRIN");
    ShowMessageBox(text, "VELDRIN ERROR", kIconError, kBoxOk);
}

// The unit-type reply up to its first control byte or byte of 0x80 and
// above, clipped to the text's size.
void FetchUnitType()
{
    std::memset(EmuCommandBuffer, 0, sizeof EmuCommandBuffer);
    EmuCommandBuffer[0] = ZXE_COMMAND_UNIT_TYPE;
    ZxeBinding::Command(EmuCommandBuffer, 1);
    int n = 0;
    while (n < kEmuTextSize - 1 && static_cast<int8_t>(EmuCommandBuffer[n]) >= 0x20) {
        EmuUnitTypeText[n] = static_cast<char>(EmuCommandBuffer[n]);
        ++n;
    }
    EmuUnitTypeText[n] = '\0';
}

}   // namespace

int EmuOpen()
{
    // A reload of the project file opens again: the old connection goes.
    if (EmuHandle != 0)
        EmuClose();
    ZxeOpenParams params = {};
    params.version = 1;
    ScanInterfaceOption();
    ZxeLibrary.SetIFNo(EmulatorInterfaceNumber);
    EmuHandle = ZxeLibrary.Open(&params);
    if (EmuHandle == 0) {
        ShowOpenFailure(params.errorCode);
        return 1;
    }
    FetchUnitType();
    return 0;
}
