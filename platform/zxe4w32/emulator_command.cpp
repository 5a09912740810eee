#include "platform/zxe4w32/emulator_command.h"

#include <strings.h>

#include <cinttypes>
#include <cstdio>
#include <sstream>
#include <vector>

namespace zxe4w32 {

// The commands (words in any case):
//   HELP                 the list below
//   VER                  library, unit and CPU
//   STAT                 run state, PC, cycle count, hardware id, byte order,
//                        trace recording, trace-full behaviour
//   TFULL [BREAK|RUN]    whether a full trace memory also stops the target
namespace {
using Words = std::vector<std::string>;

bool Is(const std::string& word, const char* name) { return strcasecmp(word.c_str(), name) == 0; }

std::string Help(Emulator&, const Words&) {
  return "HELP  VER  STAT  TFULL [BREAK|RUN]";
}

std::string Version(Emulator&, const Words&) {
  return std::string("ZXE4W32 simulator 1.00, unit ") + kUnitTypeText + ", CPU VR4120";
}

std::string TraceFullText(const Emulator& e) { return e.traceFullBreaks ? "BREAK" : "RUN"; }

std::string Status(Emulator& e, const Words&) {
  char text[256];
  std::snprintf(text, sizeof text,
                "STATE=%s PC=%016" PRIX64 " CYCLES=%" PRIu64 " HWID=%u ENDIAN=%s TRACE=%s TFULL=%s",
                e.Running() ? "RUN" : "STOP", e.machine.Pc(), e.machine.Cycles(),
                unsigned{e.hardwareId}, e.bigEndian ? "BIG" : "LITTLE",
                e.trace.Recording() ? "ON" : "OFF", TraceFullText(e).c_str());
  return text;
}

std::string TraceFull(Emulator& e, const Words& words) {
  if (words.size() > 1) {
    if (Is(words[1], "BREAK")) e.traceFullBreaks = true;
    else if (Is(words[1], "RUN")) e.traceFullBreaks = false;
    else return "TFULL: expected BREAK or RUN";
  }
  return "TFULL=" + TraceFullText(e);
}

struct Command {
  const char* name;
  std::string (*run)(Emulator&, const Words&);
};

constexpr Command kCommands[] = {
    {"HELP", Help},
    {"VER", Version},
    {"STAT", Status},
    {"TFULL", TraceFull},
};
}  // namespace

std::string RunEmulatorCommand(Emulator& e, const std::string& line) {
  Words words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  if (words.empty()) return Help(e, words);
  for (const Command& c : kCommands)
    if (Is(words[0], c.name)) return c.run(e, words);
  return "Unknown emulator command \"" + words[0] + "\" (HELP lists the commands)";
}

}  // namespace zxe4w32
