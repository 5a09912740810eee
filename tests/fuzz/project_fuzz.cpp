// The project and layout file as the frame reads it at start-up: the extra
// options before the rest, the window records and bar settings, then the
// saved breakpoints, the base directory and the project text once the
// windows exist. The engine has not started yet when the file is read.
#include <cstddef>
#include <cstdint>

#include "engine/handover.h"
#include "engine/options.h"
#include "fuzz/fuzz_application.h"
#include "fuzz/fuzz_engine.h"
#include "shell/project_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartApplication();
    fuzz::WriteInput(ProjectLayoutFile, data, size);
    // Every start has only the command line's options before the file's.
    EngineOptionText[0] = 0;
    FatalExitFlags = 0;
    for (uint16_t section : {SectionOpt, SectionSys, SectionBrk, SectionDir, SectionPrj})
        LoadLayoutSection(section);
    return 0;
}
