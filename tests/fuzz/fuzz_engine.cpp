#include "fuzz/fuzz_engine.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/handover.h"
#include "engine/keyinput.h"
#include "engine/lineeditor.h"
#include "engine/scrollback_internal.h"
#include "engine/textscreen.h"
#include "engine/ui_double.h"
#include "program/evaluator.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

constexpr int kEsc = 0x1B;
constexpr int kEscTries = 10;
// Each resume is one engine tick of the interface, so that playback delays
// and polls pass as they would in the window, without waiting for them.
constexpr uint32_t kMsPerResume = 55;

std::string Directory;
// Never destroyed at exit: the emulator's own statics may be gone by then.
UiDouble* Ui = nullptr;
unsigned EngineStarts = 0;
std::string StartedOptions;

void RemoveDirectory()
{
    std::error_code ignored;
    fs::remove_all(Directory, ignored);
}

// The engine waits in the line editor for a command line, or has ended.
bool AtCommandLine() { return Ui->IsParked() || (Ui->IsWaitingForKey() && KeyBindingMode == 1); }

// The command area's scroll-back counts the lines it holds: a count that
// drifts from its line ends puts finds and the scroll bar on wrong lines.
void CheckScrollBackLineCount()
{
    const ScrollBackRingState& ring = ScrollBackRing;
    uint32_t lineEnds = 0;
    for (uint8_t* p = ring.start; p != ring.end; p = ScrollBackNext(p))
        lineEnds += *p == '\n';
    if (lineEnds != ring.totalLines)
        std::abort();
}

// A command still running (the target, a dialog) or waiting for a key of
// its own (a paging prompt) is stopped as a user would stop it, so that the
// next input reaches the command line.
void BackToCommandLine()
{
    for (int i = 0; i < kEscTries && !AtCommandLine(); ++i)
        Ui->TypeChar(kEsc);
    CheckScrollBackLineCount();
    // The session's requests are served; their record would only grow.
    Ui->ClearRequests();
}

// A new process holds no history, key macros or defines: the start reads
// them from the state file, and a file it leaves alone (a short one) must
// not leave an earlier engine's, whose defines name texts in a store that
// is gone.
void ForgetSessionState()
{
    ClearHistoryRing();
    for (auto& slot : UserKeyMacroSlots)
        slot[0] = 0;
    std::fill(std::begin(DefineTable), std::end(DefineTable), 0);
}

}   // namespace

const std::string& WorkDirectory()
{
    if (!Directory.empty())
        return Directory;
    std::string pattern = (fs::temp_directory_path() / "veldrin-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
        std::perror("veldrin-fuzz: working directory");
        std::abort();
    }
    Directory = pattern + "/";
    std::atexit(RemoveDirectory);
    const char* source = std::getenv("VELDRIN_SOURCE_DIR");
    fs::copy_file(fs::path(source ? source : VELDRIN_SOURCE_ROOT) / "resources/demo/RVDVR4120T.CFG",
                  Directory + "RVDVR4120T.CFG", fs::copy_options::overwrite_existing);
    return Directory;
}

std::string WriteInput(const std::string& name, const uint8_t* data, size_t size)
{
    std::string path = name[0] == '/' ? name : WorkDirectory() + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

void EmptyDirectory(const std::string& directory, const char* keep)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(directory))
        if (keep == nullptr || entry.path().filename() != keep) {
            std::error_code ignored;
            fs::remove_all(entry.path(), ignored);
        }
}

UiDouble& RestartEngine(const char* options)
{
    WorkDirectory();
    if (Ui)
        Ui->Quit();
    delete Ui;
    ForgetSessionState();
    Ui = new UiDouble;
    Ui->beforeResume = [] { UiDouble::AdvanceTime(kMsPerResume); };
    StartedOptions = options;
    Ui->Start(options);
    ++EngineStarts;
    return *Ui;
}

void StartEngine(const char* options)
{
    if (!Ui || Ui->IsParked() || StartedOptions != options)
        RestartEngine(options);
}

void StartEngineWithSample()
{
    static unsigned loadedInto = 0;
    StartEngine("-XG");
    if (loadedInto != EngineStarts)
        TypeLine(std::string("L ") + FUZZ_PROGRAM);
    loadedInto = EngineStarts;
}

void TypeLine(const std::string& line)
{
    Ui->TypeLine(line);
    BackToCommandLine();
}

void SendKey(uint16_t keyCode, uint16_t modifiers, uint16_t sender)
{
    EngineInputMailbox.sender = sender;
    Ui->SendKeyCode(keyCode, modifiers);
    EngineInputMailbox.KeyModifierBits = 0;
    EngineInputMailbox.sender = 0;
    BackToCommandLine();
}

std::string TypedText(const uint8_t* data, size_t size)
{
    std::string text;
    for (size_t i = 0; i < size; ++i)
        if (data[i] >= 0x20 && data[i] != 0x7F)
            text.push_back(static_cast<char>(data[i]));
    return text;
}

bool StaysInWorkDirectory(const uint8_t* data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        if (data[i] == '/' || data[i] == '\\' || data[i] == ':')
            return false;
    return true;
}

}   // namespace fuzz
