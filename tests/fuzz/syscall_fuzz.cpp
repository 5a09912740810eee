// The target's system calls as a program makes them while G runs: the input
// is the script of the system-call program (syscall_script.h), which the
// program turns into calls of its entry, each served by the debugger
// (console text, kept keys, host files). The program runs from its start
// in a folder of its own under the working directory, emptied after each
// input, with the service switched off and on again before and every file
// it left open closed after; no descriptor may stay open from one input to
// the next.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui_double.h"
#include "fuzz/fuzz_engine.h"
#include "fuzz/syscall_script.h"
#include "program/symbols.h"
#include "target/memory_layer.h"
#include "target/system_call.h"

namespace {

namespace fs = std::filesystem;

// The folder the program's files go to, under the working directory.
const std::string& CallsDirectory()
{
    static const std::string directory = fuzz::WorkDirectory() + "calls";
    return directory;
}

// The current directory changed for the scope, as the user would change it
// before the run; back to the working directory after.
class InDirectory {
public:
    explicit InDirectory(const std::string& directory)
    {
        if (chdir(directory.c_str()) != 0)
            Fail("calls directory");
    }
    ~InDirectory()
    {
        if (chdir(fuzz::WorkDirectory().c_str()) != 0)
            Fail("working directory");
    }

private:
    [[noreturn]] static void Fail(const char* what)
    {
        std::perror(what);
        std::abort();
    }
};

// The files and folders of the working directory (itself too) that the
// process's descriptors refer to. Only those: the sanitizers' symbolizer
// opens pipes of its own while the fuzzer runs.
std::vector<std::string> OpenDescriptors()
{
    const std::string& work = fuzz::WorkDirectory();
    const std::string within = work.substr(0, work.size() - 1);
    std::vector<std::string> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd", error))
        if (std::string file = fs::read_symlink(entry.path(), error).string(); file.rfind(within, 0) == 0)
            files.push_back(file);
    return files;
}

// The engine with the program loaded (again after the engine ended), and
// the address of the program's script.
uint32_t ScriptAddress()
{
    static UiDouble* ui = nullptr;
    static uint32_t script = 0;
    if (ui && !ui->IsParked())
        return script;
    ui = &fuzz::RestartEngine("-XG");
    fuzz::TypeLine(std::string("L ") + SYSCALL_PROGRAM);
    if (!GetSymbolAddress("script", &script)) {
        std::fprintf(stderr, "syscall: %s has no script\n", SYSCALL_PROGRAM);
        std::abort();
    }
    fs::create_directories(CallsDirectory());
    return script;
}

// The input as the script, the rest of the script cleared.
void WriteScript(uint32_t script, const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(SCRIPT_BYTES, 0);
    std::copy_n(data, std::min<size_t>(size, SCRIPT_BYTES), bytes.begin());
    MemWriteBlock(bytes.data(), script, SCRIPT_BYTES);
}

// The header's keys, kept for the program's getc as keys typed during the
// run are (Esc would stop the run instead).
void KeepKeys(const uint8_t* data, size_t size)
{
    constexpr uint8_t kEsc = 0x1B;
    for (size_t i = SCRIPT_KEYS_AT; i < SCRIPT_KEYS_AT + SCRIPT_KEYS && i < size; ++i)
        if (data[i] != 0 && data[i] != kEsc)
            KeepKeyForTarget(data[i]);
}

// What the program left: its open files closed, its folder emptied, and
// the descriptors as many as before the first input.
void CleanUp()
{
    static const size_t descriptors = OpenDescriptors().size();
    CloseTargetFiles();
    if (const std::vector<std::string> open = OpenDescriptors(); open.size() > descriptors) {
        std::fprintf(stderr, "syscall: %zu descriptors open, %zu before:\n", open.size(), descriptors);
        for (const std::string& file : open)
            std::fprintf(stderr, "  %s\n", file.c_str());
        std::abort();
    }
    fuzz::EmptyDirectory(CallsDirectory());
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint32_t script = ScriptAddress();
    CleanUp();
    WriteScript(script, data, size);
    // Switching the service off forgets the keys an earlier run kept.
    fuzz::TypeLine("SYSC OFF");
    fuzz::TypeLine("SYSC tolva_syscall");
    KeepKeys(data, size);
    {
        InDirectory calls(CallsDirectory());
        fuzz::TypeLine("G =_start");
    }
    CleanUp();
    return 0;
}
