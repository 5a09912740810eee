// Shared by the CPU settings' files: the emulator state their handlers read
// and forget together.
#pragma once

#include "platform/zxe4w32/zxe4w32.h"

// The ROM probe information read at target initialisation (count 0 when
// there is no ROM probe or it could not be read), units clipped to the
// record's eight.
extern ZxeRomProbeInfo RomProbeInfo;
constexpr unsigned kMaxEmemUnits = 8;
unsigned EmemUnitCount();

// Until the hardware-break record is read again, the channels count as
// never read (the emulator was initialised).
void ForgetHwBreakRecord();

// ProbeUnitType of the "ZXE-2000-TK" unit, which has eight ROM entries and
// their write enable.
constexpr uint16_t kProbeZxe2000 = 2;
