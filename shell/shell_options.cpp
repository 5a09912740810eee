// The shell's own command-line options and the engine's option text.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/options.h"
#include "engine/strfuncs.h"
#include "shell/mdiapp.h"
#include "shell/message_boxes.h"

namespace {

// A byte that ends an unquoted value: at most 0x20 as a signed character,
// so blanks, control characters and every byte from 0x80 up.
bool EndsUnquotedValue(char c) { return static_cast<signed char>(c) <= 0x20; }

}  // namespace

int TakeShellOption(std::string& commandLine, const char* option, std::string& value) {
  size_t at = commandLine.find(option);
  if (at == std::string::npos) return 0;
  size_t begin = at + std::strlen(option), end;
  if (begin < commandLine.size() && commandLine[begin] == '"') {
    end = commandLine.find('"', begin + 1);
    if (end == std::string::npos) return -1;
    value = commandLine.substr(begin + 1, end - begin - 1);
    ++end;  // the closing quote is blanked too
  } else {
    end = begin;
    while (end < commandLine.size() && !EndsUnquotedValue(commandLine[end])) ++end;
    value = commandLine.substr(begin, end - begin);
  }
  commandLine.replace(at, end - at, end - at, ' ');
  return 1;
}

void AppendEngineOptionText(const char* text) {
  size_t used = std::strlen(EngineOptionText);
  size_t room = sizeof EngineOptionText - 1 - used;
  size_t n = std::min(std::strlen(text), room);
  std::memcpy(EngineOptionText + used, text, n);
  EngineOptionText[used + n] = 0;
}

void AppendResponseFile(const char* name) {
  int32_t handle = FileOpen(name, kFileRead);
  if (handle == -1) {
    char text[300];
    std::snprintf(text, sizeof text, "Can't Open %s", name);
    ShowMessageBox(nullptr, text, "VELDRIN ERROR", MB_ICONSTOP | MB_TASKMODAL);
    return;
  }
  uint32_t size = static_cast<uint32_t>(FileSeek(handle, 0, 2)) % 65536;
  FileSeek(handle, 0, 0);
  std::string text(size, '\0');
  int32_t got = FileRead(handle, text.data(), size);
  FileClose(handle);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  if (!text.empty() && text.back() == '\x1A') text.pop_back();
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '\r' && text[i + 1] == '\n') text[i] = text[i + 1] = ' ';
  AppendEngineOptionText(text.c_str());
  AppendEngineOptionText(" ");
}
