/*
 * Writes a definition text as the file RVDVR4122.IO in a folder made once per run, then feeds it
 * either to the preprocessor alone or to the full store load. Before its first load in a process,
 * the debug-information store is initialised once. Small readers turn the recorded error and
 * stored text references into plain values that tests can compare.
 */
#include "io_test_files.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "iowindow/store/io_preprocessor.h"
#include "program/debug_store.h"
#include "target/config_file.h"
#include "temp_folder.h"

const std::string& DefinitionDirectory()
{
    // The function-local statics make the folder on the first call and keep it for the rest of the
    // process. The trailing slash lets file names be appended directly.
    static const TestTempFolder folder("veldrin-iodef");
    static const std::string directory = folder.Name() + "/";
    return directory;
}

void WriteDefinition(const std::string& text)
{
    std::ofstream(DefinitionDirectory() + "RVDVR4122.IO", std::ios::binary) << text;
    SetIoDefinitionDirectory(DefinitionDirectory().c_str());
    // Chip code 54 makes the store choose RVDVR4122.IO, the name written above.
    HardwareId = 54;
}

std::vector<std::string> PreprocessedLines(const std::string& text, bool* ok)
{
    WriteDefinition(text);
    IoDefClearError();
    std::vector<std::string> lines;
    // If the files cannot be opened, ok reports false and no lines are returned.
    if (OpenPreprocessorFiles(DefinitionDirectory().c_str(), "RVDVR4122.IO") < 0) {
        if (ok)
            *ok = false;
        return lines;
    }
    bool ran = RunPreprocessor();
    if (ok)
        *ok = ran;
    std::ifstream in(PreprocessorOutputPath(), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::string output = all.str();
    // Splits the output at each CR LF. A last line without one is still kept, because end falls
    // back to the size and at then passes it.
    for (std::size_t at = 0; at < output.size();) {
        std::size_t end = output.find("\r\n", at);
        if (end == std::string::npos)
            end = output.size();
        lines.push_back(output.substr(at, end - at));
        at = end + 2;
    }
    ClosePreprocessorOutput();
    return lines;
}

uint16_t LoadDefinition(const std::string& text)
{
    // DebugInfoStoreInit runs only before the first load in the process.
    static bool storeMade = false;
    if (!storeMade) {
        DebugInfoStoreInit();
        storeMade = true;
    }
    WriteDefinition(text);
    return IoDefLoad();
}

ErrorSeen RecordedError()
{
    uint16_t extra = 0, line = 0;
    int code = static_cast<int>(IoDefLastError(&extra, &line));
    return {code, extra, line};
}

std::string StoredText(IoStringRef ref)
{
    char text[kIoStringCopySize];
    IoDefGetString(ref, text);
    return text;
}
