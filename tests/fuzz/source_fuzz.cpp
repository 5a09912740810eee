// A source file as the code pane and V read it: the input is the sample
// program's own source file, beside a copy of the program that is loaded
// anew for each input (so that the line index and the line cache start
// afresh), and a file that no module names (fz.c) shown by V. The pane
// shows the source at the entry, is paged, scrolled to its end and to a
// thumb position, follows two steps, and V goes to lines up to the last.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/code_events.h"
#include "engine/handover.h"
#include "fuzz/fuzz_engine.h"

namespace {

constexpr const char* kProgramCopy = "dry";
constexpr const char* kProgramSource = "dry.c";
constexpr const char* kLooseSource = "fz.c";
constexpr uint16_t kCodeWindowKind = 12;
constexpr uint16_t kPaneKeys[] = {kCodePageDown, kCodePageDown, kCodeLineDown, kCodeBottom,
                                  kCodeLineUp,   kCodePageUp,   kCodeThumb,    kCodeTop};

// The program copied once into the working directory, where its source
// file is then looked for first.
void CopyProgram()
{
    static const bool copied = [] {
        namespace fs = std::filesystem;
        fs::copy_file(FUZZ_PROGRAM, fuzz::WorkDirectory() + kProgramCopy, fs::copy_options::overwrite_existing);
        return true;
    }();
    (void)copied;
}

uint32_t LineCount(const uint8_t* data, size_t size)
{
    return static_cast<uint32_t>(std::count(data, data + size, '\n') + std::count(data, data + size, '\r')) + 1;
}

void ScrollPane(uint16_t thumb)
{
    for (uint16_t code : kPaneKeys) {
        EngineInputMailbox.scrollPosition = thumb;
        fuzz::SendKey(code, 0, kCodeWindowKind);
    }
}

void ShowLines(const char* file, uint32_t lines)
{
    for (uint32_t line : {1u, lines / 2 + 1, lines, lines + 1})
        fuzz::TypeLine("V " + std::string(file) + ":" + std::to_string(std::min(line, 0xFFFFu)));
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartEngine("-XG");
    CopyProgram();
    fuzz::WriteInput(kProgramSource, data, size);
    fuzz::WriteInput(kLooseSource, data, size);
    const uint32_t lines = LineCount(data, size);
    const uint16_t thumb = size ? data[0] : 0;
    fuzz::TypeLine(std::string("L ") + fuzz::WorkDirectory() + kProgramCopy);
    ScrollPane(thumb);
    for (const char* line : {"T", "T"})
        fuzz::TypeLine(line);
    ShowLines(kProgramSource, lines);
    ShowLines(kLooseSource, lines);
    ScrollPane(thumb);
    fuzz::TypeLine("V");
    return 0;
}
