// The connection's state, the result checks, and initialise, reset and
// close of the emulator.
#include "target/emulator_calls.h"

#include <cstdio>

#include "engine/console.h"
#include "engine/handover.h"
#include "target/cpu_settings.h"
#include "target/emu_breakpoints.h"
#include "target/registers.h"

EmulatorHandle EmuHandle = 0;
char EmuErrorText[kEmuTextSize] = "";
uint16_t TargetUnreadable = 0;
char EmuUnitTypeText[kEmuTextSize] = "";
uint8_t EmuCommandBuffer[kEmuCommandBufferSize] = {};
uint16_t BlockAccessWidth = 8;

namespace {

// Failures reported so far, so that a command can tell one of its own.
unsigned FailureCount = 0;

bool MakesTargetUnreadable(int code) { return code == ZXE_ERR_BUS || code == ZXE_ERR_UNMAPPED; }

// The text of a failure into the status bar, without a beep.
void ReportEmuFailure(int code)
{
    if (code != ZXE_WARN_FLASH_WRITE)
        ++FailureCount;
    SuppressNextBeep = 1;
    FetchEmuErrorText(code);
    if (MakesTargetUnreadable(code))
        TargetUnreadable = 1;
    SetMessage(MessageWordEmuErrorText, MessageRawWord);
}

}   // namespace

void FetchEmuErrorText(int code)
{
    if (ZxeBinding::GetErrorString(code, EmuErrorText, kEmuTextSize) != ZXE_OK)
        std::snprintf(EmuErrorText, kEmuTextSize, "Emulator error %d", code);
    EmuErrorText[kEmuTextSize - 1] = '\0';
}

int EmuCheck(int code)
{
    if (code == ZXE_OK) {
        TargetUnreadable = 0;
        return 0;
    }
    ReportEmuFailure(code);
    EngineErrorWord = code == ZXE_WARN_FLASH_WRITE ? 0 : static_cast<uint16_t>(code);
    return code;
}

void EmuCheckKeepError(int code)
{
    if (code == ZXE_OK)
        TargetUnreadable = 0;
    else
        ReportEmuFailure(code);
}

void PrintEmuErrorText() { ConsolePrintf("\n %s", EmuErrorText); }

void TellingEmuFailure(void (*command)())
{
    const unsigned before = FailureCount;
    command();
    if (FailureCount != before)
        PrintEmuErrorText();
}

int EmuInit(int flag)
{
    if (flag == 1) {
        EmuCheck(ZxeBinding::Init());
        ForgetEmulatorBreaks();   // the initialised emulator holds none
    }
    ReloadRegisterCache(0);
    LoadRomProbeInfo();
    return 0;
}

void EmuReset() { EmuCheck(ZxeBinding::Reset()); }

void EmuClose()
{
    ZxeBinding::Close();
    EmuHandle = 0;
    ForgetEmulatorBreaks();   // they went with the connection
}
