// Which target the emulator is connected to. Tests choose another one with
// the environment variable ZXE4W32_TARGET, read when an emulator is opened:
// a list of words separated by ',' or blanks, in any case:
//   HWID=<decimal hardware id>   (default 54)
//   BIG | LITTLE                 CPU byte order, Config.BE (default BIG)
//   PROBE=LEGACY | 1000 | 2000   the probe: an older ZXE-1000-TK one (two JTAG
//                                clocks), a newer ZXE-1000-TK one, or a
//                                ZXE-2000-TK one (default 2000)
// for example ZXE4W32_TARGET="hwid=53,little,probe=1000".
#pragma once

#include <cstdint>

namespace zxe4w32 {

enum class ProbeKind : uint8_t {
    kLegacy,    // older ZXE-1000-TK probe: JTAG clocks 12.5 and 25 MHz only
    kZxe1000,   // newer ZXE-1000-TK probe
    kZxe2000,   // ZXE-2000-TK probe: two EMEM units, ROM write enable
};

struct TargetSetting {
    uint16_t hardwareId = 54;
    bool bigEndian = true;
    ProbeKind probe = ProbeKind::kZxe2000;
};

// Parses a setting text; false when a word is not understood.
bool ParseTargetSetting(const char* text, TargetSetting* setting);

}   // namespace zxe4w32
