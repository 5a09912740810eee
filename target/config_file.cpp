// InitTargetEnvironment: the whole target side into a known state, at
// start-up and on INIT.
#include "engine/code_events.h"
#include "engine/codepane.h"
#include "engine/interpreter.h"
#include "engine/options.h"
#include "program/debug_store.h"
#include "target/config_file.h"
#include "target/emulator_calls.h"
#include "target/flash_buffer.h"
#include "target/memory_layer.h"
#include "target/registers.h"
#include "target/run_control.h"
#include "target/system_call.h"

namespace {

constexpr int kRowSp = 29;
constexpr int kCp0Config = 16;
constexpr uint32_t kConfigBigEndian = 1u << 15;

// An area table that the emulator refuses is reported as the
// configuration's fault; the debugger goes on without flash areas.
void BuildFlashBuffers(int mode)
{
    if (mode == 0)
        CreateFlashBuffers();
    else
        InvalidateFlashBuffers();
    if (UploadFlashAreas() != 0) {
        FreeFlashBuffers();
        ConfigMessage(ConfigFlashAreasRefused, EmuErrorText, mode);
    }
}

void ApplyInitialRegisters()
{
    if (TargetConfig.initPcGiven)
        RegisterCache.low[kRowPc] = TargetConfig.initPc;
    if (TargetConfig.initSpGiven)
        RegisterCache.low[kRowSp] = TargetConfig.initSp;
}

}   // namespace

void InitTargetEnvironment(int mode)
{
    HistoryResetFlag = 1;
    ForgetRunWaits();
    if (mode == 1) {
        ResetDebugInfoKeepState();
        ProgramFileName[0] = '\0';
    }
    EngineErrorWord = 0;
    EmuInit(mode);
    // A Config register that could not be read says nothing of the byte
    // order: the hardware id's choice then stands.
    bool registersLoaded = EngineErrorWord == 0;
    if (mode == 0)
        ResetFlashAreas();
    int failed = ReadConfigFile(mode);
    CloseTargetFiles();
    BuildFlashBuffers(mode);
    ApplyInitialRegisters();
    CodePaneAddress = RegisterCache.low[kRowPc];
    if (registersLoaded)
        TargetLittleEndian = (RegisterCache.cp0[kCp0Config] & kConfigBigEndian) ? 0 : 1;
    if (mode == 1) {
        CodeDisplayMode = 0;
        ShowCodeAt(nullptr, 0);
    }
    if (failed)
        EngineErrorWord = 1;
}
