// Which target the emulator is connected to. Tests choose another one with
// the environment variable ZXE4W32_TARGET, read when an emulator is opened:
// a list of words separated by ',' or blanks, in any case:
//   HWID=<decimal hardware id>   (default 54)
//   BIG | LITTLE                 CPU byte order, Config.BE (default BIG)
// for example ZXE4W32_TARGET="hwid=53,little".
#pragma once

#include <cstdint>

namespace zxe4w32 {

struct TargetSetting {
  uint16_t hardwareId = 54;
  bool bigEndian = true;
};

// Parses a setting text; false when a word is not understood.
bool ParseTargetSetting(const char* text, TargetSetting* setting);

}  // namespace zxe4w32
