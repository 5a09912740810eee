// The project and layout file as the frame reads it at start-up: the extra
// options before the rest, the window records and bar settings, then the
// saved breakpoints, the base directory and the project text once the
// windows exist. The engine has not started yet when the file is read.
#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/handover.h"
#include "engine/options.h"
#include "fuzz/fuzz_engine.h"
#include "shell/message_boxes.h"
#include "shell/project_file.h"

namespace {

int AnswerOk(const char*, const char*, unsigned) { return IDOK; }

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "project_fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        MessageBoxAnswerHook = AnswerOk;
        return new QApplication(argc, argv);
    }();
    (void)app;
    fuzz::WriteInput(ProjectLayoutFile, data, size);
    // Every start has only the command line's options before the file's.
    EngineOptionText[0] = 0;
    FatalExitFlags = 0;
    for (uint16_t section : {SectionOpt, SectionSys, SectionBrk, SectionDir, SectionPrj})
        LoadLayoutSection(section);
    return 0;
}
