// The engine as the debugger runs it, for the fuzz targets: a working
// directory of the target's own that holds the board's configuration and
// beyond which the process may change no file (fuzz_sandbox.h), the engine task started
// with the program's options through the interface double, and command lines
// typed into it. One engine serves every input of a run, as one debugger
// session serves every command of its user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class UiDouble;

namespace fuzz {

// The working directory, "work" in the target's folder beside its program's
// folder, with a trailing '/': made, emptied and entered on first use, when
// the confinement starts, and emptied at exit. A folder there that holds
// files but not the mark of a target's own ends the program unemptied.
const std::string& WorkDirectory();

// Writes the bytes to a file; a relative name is taken in the working
// directory. The file's full path.
std::string WriteInput(const std::string& name, const uint8_t* data, size_t size);

// Removes what the folder holds, so that what an input left there does not
// pile up or reach the next one.
void EmptyDirectory(const std::string& directory);
// The working directory as a new process in a new folder finds it: empty
// but for the demo board's configuration, written anew, so that an input
// of a target that starts the engine anew meets nothing an earlier one left
// (a state file, a start-up command file, a configuration it wrote).
void FreshWorkDirectory();

// The engine started with the options (the first call starts it; a later
// call with other options, or after the engine has ended, starts it again).
void StartEngine(const char* options);
// The engine (GCC tool chain) with the sample program loaded, for the
// typed lines that name its symbols.
void StartEngineWithSample();
// A fresh engine with the options, for what the start itself reads.
UiDouble& RestartEngine(const char* options);
// Deletes what an earlier input defined in the running engine (macros,
// breakpoints, key macros, defines), so that an input runs as it would
// alone.
void ForgetUserDefinitions();
// Lets the engine play the keystroke script it opened until the script
// ends or the engine has ended (for a bounded number of rounds), the
// session's requests served as they come.
void PlayKeystrokeScript(UiDouble& ui);
// Types the line and Enter into the running engine.
void TypeLine(const std::string& line);
// Sends one engine key code (a key, or a window's internal code with the
// kind of the window that sends it) into the running engine.
void SendKey(uint16_t keyCode, uint16_t modifiers = 0, uint16_t sender = 0);

// The bytes as one typed line: control bytes and the line end left out, as
// the line editor never takes them into a line.
std::string TypedText(const uint8_t* data, size_t size);

// Whether an input that runs commands (a command file, a keystroke script, a
// command line) may run: always in a confined process; where the kernel
// offers no confinement, only when no name in it can leave the working
// directory (no '/', '\' or ':' at all).
bool MayRunInput(const uint8_t* data, size_t size);

}   // namespace fuzz
