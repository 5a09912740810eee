#include "fuzz/fuzz_engine.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/breakpoints.h"
#include "engine/handover.h"
#include "engine/keyinput.h"
#include "engine/lineeditor.h"
#include "engine/macro.h"
#include "engine/scrollback_internal.h"
#include "engine/strfuncs.h"
#include "engine/textscreen.h"
#include "engine/ui_double.h"
#include "fuzz/fuzz_sandbox.h"
#include "platform/system/files.h"
#include "program/evaluator.h"
#include "target/config_file.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

constexpr int kEsc = 0x1B;
constexpr int kPlaybackRounds = 50;
constexpr int kEscTries = 10;
constexpr int kCloseTries = 32;
// Each resume is one engine tick of the interface, so that playback delays
// and polls pass as they would in the window, without waiting for them.
constexpr uint32_t kMsPerResume = 55;
// A keystroke script's delays (*TM_MAX, *TM_KEY), in ticks, are held to a
// few: each tick is a resume, and a delay of the full range (half an hour
// a line) tests nothing that a short one does not.
constexpr uint16_t kPlaybackDelayTicks = 4;

std::string Directory;
// Marks a working directory that a target made: only such a folder is ever
// emptied, so that a program copied or linked elsewhere, whose "work"
// beside its folder is then someone else's (/work for a copy in /tmp),
// removes nothing there.
const char kOwnedMark[] = ".veldrin-fuzz-work";
bool Confined = false;
// Never destroyed at exit: the emulator's own statics may be gone by then.
UiDouble* Ui = nullptr;
unsigned EngineStarts = 0;
std::string StartedOptions;

void EmptyWorkDirectory() { EmptyDirectory(Directory); }

std::string ReadDemoConfiguration()
{
    const char* source = std::getenv("VELDRIN_SOURCE_DIR");
    std::ifstream in(fs::path(source ? source : VELDRIN_SOURCE_ROOT) / "resources/demo" / kConfigFileName,
                     std::ios::binary);
    std::string contents{std::istreambuf_iterator<char>(in), {}};
    if (contents.empty()) {
        std::fprintf(stderr, "veldrin-fuzz: the demo board's configuration is missing\n");
        std::abort();
    }
    return contents;
}

// Written from the bytes read once: a copy of the file for each input was
// a system call that the fuzzer's timer signal can interrupt.
void CopyDemoConfiguration()
{
    static const std::string contents = ReadDemoConfiguration();
    std::ofstream(Directory + kConfigFileName, std::ios::binary | std::ios::trunc)
        .write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

// The target's own folder: the one that holds its program's folder.
std::string TargetDirectory()
{
    std::string program = ProgramFileDirectory();
    program.pop_back();
    return program.substr(0, program.rfind('/') + 1);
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
// its own (a paging prompt) is stopped as a user would stop it.
void StopRunningCommand()
{
    for (int i = 0; i < kEscTries && !AtCommandLine(); ++i)
        Ui->TypeChar(kEsc);
}

// The next input reaches the command line: what still runs is stopped, and
// a block or macro definition still open, which would take the lines that
// follow, is closed as a user would close it (and what it runs stopped).
void BackToCommandLine()
{
    StopRunningCommand();
    for (int i = 0; i < kCloseTries && BlockLineMode && !Ui->IsParked(); ++i) {
        Ui->TypeLine("}");
        StopRunningCommand();
    }
    CheckScrollBackLineCount();
    // The session's requests are served; their record would only grow.
    Ui->ClearRequests();
}

void ForgetKeyMacrosAndDefines()
{
    for (auto& slot : UserKeyMacroSlots)
        slot[0] = 0;
    std::fill(std::begin(DefineTable), std::end(DefineTable), 0);
}

// A new process holds no history, key macros or defines: the start reads
// them from the state file, and a file it leaves alone (a short one) must
// not leave an earlier engine's, whose defines name texts in a store that
// is gone. It has no breakpoints (their commands are texts of that store
// too) and no saved breakpoint text, and has not looked for its start-up
// command file yet.
void ForgetSessionState()
{
    ClearHistoryRing();
    TypedInputState = {};
    SoftwareBreakpointTable.count = 0;
    FreeMem(SavedBreakpointText);
    SavedBreakpointText = nullptr;
    ForgetKeyMacrosAndDefines();
}

// An empty folder becomes the target's; one that holds files is taken
// only when it bears the mark.
void ClaimWorkDirectory()
{
    const fs::path mark = fs::path(Directory) / kOwnedMark;
    if (fs::exists(mark))
        return;
    if (!fs::is_empty(Directory)) {
        std::fprintf(stderr,
                     "veldrin-fuzz: %s holds files and is not a fuzz target's working directory;"
                     " nothing removed (run the target from its own bin folder, or remove that folder)\n",
                     Directory.c_str());
        std::exit(2);
    }
    std::ofstream(mark).put('\n');
}

}   // namespace

const std::string& WorkDirectory()
{
    if (!Directory.empty())
        return Directory;
    // The folder, or the one the link there names.
    fs::path work = TargetDirectory() + "work";
    if (fs::is_symlink(work))
        work = fs::read_symlink(work);
    Directory = work.string() + "/";
    std::error_code failed;
    fs::create_directories(Directory, failed);
    if (failed || chdir(Directory.c_str()) != 0) {
        std::perror("veldrin-fuzz: working directory");
        std::abort();
    }
    ClaimWorkDirectory();
    // What a run that was killed left there.
    EmptyWorkDirectory();
    std::atexit(EmptyWorkDirectory);
    CopyDemoConfiguration();
    // Temporary files are made where the confinement lets them be.
    for (const char* variable : {"TMPDIR", "TMP", "TEMP"})
        setenv(variable, Directory.c_str(), 1);
    Confined = ConfineFileAccess(Directory);
    return Directory;
}

std::string WriteInput(const std::string& name, const uint8_t* data, size_t size)
{
    std::string path = name[0] == '/' ? name : WorkDirectory() + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

void EmptyDirectory(const std::string& directory)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        if (entry.path().filename() == kOwnedMark)
            continue;
        std::error_code ignored;
        fs::remove_all(entry.path(), ignored);
    }
}

void FreshWorkDirectory()
{
    EmptyDirectory(WorkDirectory());
    CopyDemoConfiguration();
}

UiDouble& RestartEngine(const char* options)
{
    WorkDirectory();
    if (Ui)
        Ui->Quit();
    delete Ui;
    ForgetSessionState();
    Ui = new UiDouble;
    Ui->beforeResume = [] {
        UiDouble::AdvanceTime(kMsPerResume);
        KeystrokeScript.lineDelay = std::min(KeystrokeScript.lineDelay, kPlaybackDelayTicks);
        KeystrokeScript.keyDelay = std::min(KeystrokeScript.keyDelay, kPlaybackDelayTicks);
    };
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

void ForgetUserDefinitions()
{
    for (const char* line : {"KILL *", "BC *"})
        TypeLine(line);
    ForgetKeyMacrosAndDefines();
}

void PlayKeystrokeScript(UiDouble& ui)
{
    for (int i = 0; i < kPlaybackRounds && KeystrokeScript.handle && !ui.IsParked(); ++i) {
        ui.RunUntilKeyWait();
        ui.ClearRequests();
    }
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

bool MayRunInput(const uint8_t* data, size_t size)
{
    WorkDirectory();
    for (size_t i = 0; !Confined && i < size; ++i)
        if (data[i] == '/' || data[i] == '\\' || data[i] == ':')
            return false;
    return true;
}

}   // namespace fuzz

// What the fuzzer reads, its corpus folders or input files, and where it
// writes: its first corpus folder (new inputs) and the folder of its
// findings.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    constexpr std::string_view kArtifactPrefix = "-artifact_prefix=";
    bool corpus = false;
    for (int i = 1; i < *argc; ++i) {
        const std::string argument = (*argv)[i];
        if (argument.starts_with(kArtifactPrefix)) {
            const std::string prefix = argument.substr(kArtifactPrefix.size());
            fuzz::AllowFuzzerOutput(prefix.substr(0, prefix.rfind('/') + 1));
        } else if (!argument.starts_with('-')) {
            fuzz::AllowFuzzerInput(argument);
            if (!corpus)
                fuzz::AllowFuzzerOutput(argument);
            corpus = true;
        }
    }
    return 0;
}
