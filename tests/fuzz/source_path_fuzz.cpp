// The source search path, the VDSRC variable, as V and the code pane walk
// it for a file that is neither beside the loaded program nor in the
// current directory: the input is the variable's value (up to a NUL). The
// working directory's folders src and lib hold the file, which V asks for
// by its name, in other case and with a folder. Each input searches anew:
// the files found or missed before are forgotten.
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_engine.h"
#include "program/source_files.h"

namespace {

constexpr char kSourceText[] = "int one;\r\nint two;\r\nint three;\r\n";
constexpr const char* kFolders[] = {"src", "lib"};
constexpr const char* kLines[] = {"V fz.c:1", "V FZ.C:2", "V src\\fz.c:3", "V fz.c:9"};

// The folders and their files, made once for the run.
bool MakeSourceFolders()
{
    for (const char* folder : kFolders) {
        std::filesystem::create_directories(fuzz::WorkDirectory() + folder);
        fuzz::WriteInput(std::string(folder) + "/fz.c", reinterpret_cast<const uint8_t*>(kSourceText),
                         sizeof kSourceText - 1);
    }
    return true;
}

void ForgetSourceFiles()
{
    for (RecentSourceFile& slot : RecentSourceFiles)
        slot.name = nullptr;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartEngineWithSample();
    static const bool made = MakeSourceFolders();
    (void)made;
    const std::string value(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    setenv("VDSRC", value.c_str(), 1);
    ForgetSourceFiles();
    for (const char* line : kLines)
        fuzz::TypeLine(line);
    return 0;
}
