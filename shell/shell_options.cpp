// The shell's own command-line options and the engine's option text.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/options.h"
#include "engine/strfuncs.h"
#include "engine/textscreen.h"
#include "shell/mdiapp.h"
#include "shell/message_boxes.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A byte that ends an unquoted value: a blank or a control character. Bytes
// from 0x80 up belong to the value (Shift-JIS names).
bool EndsUnquotedValue(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// The first occurrence of the option that starts a word.
size_t FindOptionWord(const std::string& line, const char* option)
{
    for (size_t at = line.find(option); at != std::string::npos; at = line.find(option, at + 1))
        if (at == 0 || IsBlank(line[at - 1]))
            return at;
    return std::string::npos;
}

void ReportTooLong(const char* what)
{
    char text[300];
    std::snprintf(text, sizeof text, "Option text exceeds %d bytes: %s", kEngineOptionTextSize - 1, what);
    ShowMessageBox(nullptr, text, "OPTION ERROR", MB_ICONSTOP | MB_TASKMODAL);
}

}   // namespace

int TakeShellOption(std::string& commandLine, const char* option, std::string& value)
{
    size_t at = FindOptionWord(commandLine, option);
    if (at == std::string::npos)
        return 0;
    size_t begin = at + std::strlen(option), end;
    if (begin < commandLine.size() && commandLine[begin] == '"') {
        end = commandLine.find('"', begin + 1);
        if (end == std::string::npos)
            return -1;
        value = commandLine.substr(begin + 1, end - begin - 1);
        ++end;   // the closing quote is blanked too
    } else {
        end = begin;
        while (end < commandLine.size() && !EndsUnquotedValue(commandLine[end]))
            ++end;
        value = commandLine.substr(begin, end - begin);
    }
    commandLine.replace(at, end - at, end - at, ' ');
    return 1;
}

bool AppendEngineOptionText(const char* text)
{
    size_t used = std::strlen(EngineOptionText), length = std::strlen(text);
    if (used + length >= sizeof EngineOptionText)
        return false;
    std::memcpy(EngineOptionText + used, text, length + 1);
    return true;
}

bool AppendResponseFile(const char* name)
{
    int32_t handle = FileOpen(name, kFileRead);
    if (handle == -1) {
        char text[300];
        std::snprintf(text, sizeof text, "Can't Open %s", name);
        ShowMessageBox(nullptr, text, "VELDRIN ERROR", MB_ICONSTOP | MB_TASKMODAL);
        return true;   // the start goes on without it
    }
    int32_t size = FileSeek(handle, 0, 2);
    FileSeek(handle, 0, 0);
    // Read whole: a file that cannot fit the option text is refused.
    if (size < 0 || size >= kEngineOptionTextSize) {
        FileClose(handle);
        ReportTooLong(name);
        return false;
    }
    std::string text(static_cast<size_t>(size), '\0');
    int32_t got = size ? FileRead(handle, text.data(), static_cast<uint32_t>(size)) : 0;
    FileClose(handle);
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    text.resize(std::strlen(text.c_str()));   // a NUL in the file ends its text
    if (!text.empty() && text.back() == '\x1A')
        text.pop_back();
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '\r' && text[i + 1] == '\n')
            text[i] = text[i + 1] = ' ';
    text += ' ';
    if (!AppendEngineOptionText(text.c_str())) {
        ReportTooLong(name);
        return false;
    }
    return true;
}

void SetProgramDirectory(const char* programPath)
{
    size_t cut = 0, length = std::strlen(programPath);
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(programPath[i]);
        if (IsSjisLead(c) && i + 1 < length) {
            ++i;
            continue;
        }
        if (c == '\\' || c == '/' || c == ':')
            cut = i + 1;
    }
    if (cut >= sizeof ProgramDirectory)
        cut = 0;
    std::memcpy(ProgramDirectory, programPath, cut);
    ProgramDirectory[cut] = 0;
}
