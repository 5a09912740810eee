// The program's command line as the debugger takes it at start-up: the
// shell's own options (-D, the working directory, and @, a response file)
// taken out, the rest and the response file's text made the engine's option
// text, which the engine parses when it starts (the store sizes, the tool
// chain, the source directories, keystroke playback and recording, the
// program to load). The input is the command line, then after a NUL the
// response file OPT.RSP. A played script runs any command and a record
// file is written: names may be anything, the confinement keeps them in.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/handover.h"
#include "engine/keyinput.h"
#include "engine/options.h"
#include "engine/ui_double.h"
#include "fuzz/fuzz_application.h"
#include "fuzz/fuzz_engine.h"
#include "shell/mdiapp.h"

namespace {

constexpr const char* kResponseFileName = "OPT.RSP";

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::MayRunInput(data, size))
        return -1;
    fuzz::StartApplication();
    fuzz::FreshWorkDirectory();
    const char* nul = static_cast<const char*>(std::memchr(data, 0, size));
    const size_t lineLength = nul ? static_cast<size_t>(nul - reinterpret_cast<const char*>(data)) : size;
    const std::string line(reinterpret_cast<const char*>(data), lineLength);
    const size_t rest = nul ? size - lineLength - 1 : 0;
    fuzz::WriteInput(kResponseFileName, data + size - rest, rest);
    const bool started = BuildEngineOptionText(line);
    // -D has entered its directory; the engine still works in the run's own.
    if (chdir(fuzz::WorkDirectory().c_str()) != 0)
        std::abort();
    if (!started)
        return 0;
    const std::string options = EngineOptionText;
    // Playback begins once the windows exist.
    WindowsCreatedFlag = 1;
    UiDouble& ui = fuzz::RestartEngine(options.c_str());
    fuzz::PlayKeystrokeScript(ui);
    if (!ui.IsParked())
        fuzz::TypeLine("? 1");
    return 0;
}
