// The emulator's own command interpreter, reached through ZxeCommand 0xFC.
#pragma once

#include <string>

#include "platform/zxe4w32/emulator.h"

namespace zxe4w32 {

// Runs one command line; the reply has no trailing newline.
std::string RunEmulatorCommand(Emulator& e, const std::string& line);

}   // namespace zxe4w32
