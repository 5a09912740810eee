#include "shell/mdiapp.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <cstring>
#include <unistd.h>

#include "engine/options.h"
#include "platform/system/files.h"
#include "shell/frame.h"
#include "shell/message_boxes.h"
#include "shell/sjis_text.h"
#include "shell/ystring.h"

char ProgramDirectory[kProgramDirectorySize];
const char* const FrameTitle = "VELDRIN-VR4120-TK";

namespace {

constexpr uint16_t kMainMenu = 100;

// The program path up to and including its last separator ('\', '/' or ':'),
// keeping double-byte characters whole.
void SetProgramDirectory(const char* programPath) {
  size_t cut = 0, length = std::strlen(programPath);
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(programPath[i]);
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      ++i;
      continue;
    }
    if (c == '\\' || c == '/' || c == ':') cut = i + 1;
  }
  cut = std::min(cut, sizeof ProgramDirectory - 1);
  std::memcpy(ProgramDirectory, programPath, cut);
  ProgramDirectory[cut] = 0;
}

void ShowOptionError(const std::string& commandLine) {
  ShowMessageBox(nullptr, commandLine.c_str(), "OPTION ERROR", MB_ICONSTOP);
}

// Takes "-D" and "@" out of the command line and builds the engine's option
// text; false after an option error.
bool BuildEngineOptionText(std::string commandLine) {
  EngineOptionText[0] = 0;
  if (commandLine.empty()) return true;
  std::string original = commandLine, directory, responseFile;
  int found = TakeShellOption(commandLine, "-D", directory);
  if (found < 0) return ShowOptionError(original), false;
  // A directory that cannot be entered is ignored.
  if (found && !directory.empty() && chdir(ResolveFileName(directory.c_str()).c_str()) != 0)
    directory.clear();
  int response = TakeShellOption(commandLine, "@", responseFile);
  if (response < 0) return ShowOptionError(original), false;
  AppendEngineOptionText(" ");
  AppendEngineOptionText(commandLine.c_str());
  AppendEngineOptionText(" ");
  if (response) AppendResponseFile(responseFile.c_str());
  return true;
}

}  // namespace

TMDIApp::TMDIApp(const char* name, int& argc, char** argv) : YWinApp(name, argc, argv) {}

void TMDIApp::InitMainWindow() {
  Client = new QMdiArea;
  Frame = new VD_Frame(FrameTitle, kMainMenu, Client, true);
  SetMainWindow(Frame);
}

int OwlMain(int argc, char** argv) {
  TMDIApp app("VD_WIN", argc, argv);
  // The program's own path, absolute even when it was started through PATH.
  SetProgramDirectory(QStringToSjis(QCoreApplication::applicationFilePath()).constData());
  if (!TakeSingleInstanceLock(FrameTitle)) {
    ShowMessageBox(nullptr,
                   "\x82\xB7\x82\xC5\x82\xC9VELDRIN\x82\xAA\x8B\x4E\x93\xAE\x82\xB5\x82\xC4\x82"
                   "\xA2\x82\xDC\x82\xB7",  // すでにVELDRINが起動しています
                   "VELDRIN ERROR", MB_ICONSTOP);
    return -1;
  }
  if (!BuildEngineOptionText(YString(argc, argv))) return -1;
  return app.Run();
}
