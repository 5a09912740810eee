// Until program loading has its dialog and error box, a load runs the
// engine's load command and refreshes the windows afterwards.
#include "shell/program_load.h"

#include <string>

#include "engine/handover.h"
#include "shell/codewindow.h"
#include "shell/frame.h"

namespace {
constexpr uint16_t kAfterLoad = 0x8009;
}

void LoadProgramFile(const char* name, bool reload) {
  std::string command = std::string(reload ? "LP " : "L ") + name;
  RunEngineAction(command.c_str(), ActionLoadProgram);
  if (MainFrameWindow) MainFrameWindow->RefreshDataWindows();
  PostRunCommand(kAfterLoad);
  for (uint16_t kind : {KindCode, KindCode1})
    if (DebugWindowTable[kind]) DebugWindowTable[kind]->InvalidateAll();
}
