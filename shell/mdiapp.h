// The program entry and the application object: the single-instance check,
// the shell's own options "-D" and "@", the engine's option text, and the
// building of the main window.
#pragma once

#include <cstdint>
#include <string>

#include "shell/ywinapp.h"

class QMdiArea;
class VD_Frame;

class TMDIApp : public YWinApp {
 public:
  TMDIApp(const char* name, int& argc, char** argv);

  QMdiArea* Client = nullptr;
  VD_Frame* Frame = nullptr;

 protected:
  void InitMainWindow() override;
};

constexpr int kProgramDirectorySize = 256;
extern char ProgramDirectory[kProgramDirectorySize];  // with its trailing separator
extern const char* const FrameTitle;                 // also names the single-instance lock

int OwlMain(int argc, char** argv);

// Takes the first `option` ("-D" or "@") and its value out of the command
// line, blanking both. Returns 1 when found, 0 when absent, -1 when a quoted
// value has no closing quote.
int TakeShellOption(std::string& commandLine, const char* option, std::string& value);
// Appends text to the engine's option text, cut to what the buffer holds.
void AppendEngineOptionText(const char* text);
// Appends a response file's text (^Z end dropped, CR LF pairs as two blanks)
// and a blank to the engine's option text.
void AppendResponseFile(const char* name);
// Holds the lock that marks a running copy; false when another copy has it.
bool TakeSingleInstanceLock(const char* name);
