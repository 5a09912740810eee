// The project and layout file as the debugger's start reads it: the extra
// options and the %SYS settings before the engine starts, the engine
// started with those options, then, once the windows exist, the saved
// breakpoints, the base directory and the project text. What the engine
// then does with them runs too: the start-up command file looked for
// through the base directory (it holds BL, which sets the saved
// breakpoints in the sample program), a command file named relative to the
// base directory, BL typed, and the three user layouts restored as Ctrl+1
// to Ctrl+3 restore them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/handover.h"
#include "engine/keyinput.h"
#include "engine/options.h"
#include "engine/ui_double.h"
#include "fuzz/fuzz_application.h"
#include "fuzz/fuzz_engine.h"
#include "program/source_files.h"
#include "shell/project_file.h"

namespace {

constexpr char kStartupCommands[] = "BL\r\n";

void WriteText(const char* name, const std::string& text)
{
    fuzz::WriteInput(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Its options name the files the engine plays, records and copies to.
    if (!fuzz::MayRunInput(data, size))
        return -1;
    fuzz::StartApplication();
    fuzz::FreshWorkDirectory();
    fuzz::WriteInput(ProjectLayoutFile, data, size);
    WriteText("init.mcr", std::string("L ") + FUZZ_PROGRAM + "\r\n" + kStartupCommands);
    WriteText("listing.mcr", "BD 1\r\nBE 1\r\n");
    // Every start has only the command line's options before the file's,
    // and no base directory until the file gives one.
    EngineOptionText[0] = 0;
    BaseDirectory[0] = 0;
    FatalExitFlags = 0;
    WindowsCreatedFlag = 0;
    LoadLayoutSection(SectionOpt);
    LoadLayoutSection(SectionSys);
    if (FatalExitFlags)
        return 0;
    const std::string options = EngineOptionText;
    UiDouble& ui = fuzz::RestartEngine(options.c_str());
    for (uint16_t section : {SectionBrk, SectionDir, SectionPrj})
        LoadLayoutSection(section);
    // The windows exist: the engine's next turn types the start-up file.
    WindowsCreatedFlag = 1;
    ui.RunUntilKeyWait();
    fuzz::TypeLine("< listing.mcr");
    fuzz::TypeLine("BL");
    for (uint16_t section : {SectionUser1, SectionUser2, SectionUser3})
        ReloadLayoutSection(section | kLayoutReload);
    return 0;
}
