// The target environment: the configuration file RVDVR4120T.CFG (memory
// map, initial PC and SP, I/O base, flash areas), the target's identity
// from the emulator, and InitTargetEnvironment, which brings the whole
// target side into a known state at start-up and on INIT.
#pragma once

#include <cstdint>

constexpr const char* kConfigFileName = "RVDVR4120T.CFG";

struct TargetConfigRecord {
    uint32_t initPc;
    uint16_t initPcGiven;
    uint32_t initSp;
    uint16_t initSpGiven;
    uint32_t basePio;   // read by the I/O register window
    uint16_t basePioGiven;
};
extern TargetConfigRecord TargetConfig;

extern uint16_t HardwareId;      // target CPU code from the emulator
extern uint16_t ProbeUnitType;   // 0 older probe, 1 "ZXE-1000-TK", 2 "ZXE-2000-TK"

// Keys in the order they are tried (FLASH_MEM2 before FLASH_MEM).
enum ConfigKey { KeyMap, KeyInitPc, KeyInitSp, KeyBasePio, KeyFlashMem2, KeyFlashMem, kConfigKeyCount };

// Configuration messages: 0 bad line (the line is appended), 1 file not
// found, 2 the emulator refused the flash areas (its text appended), 3 and
// 4 the flash device file refused on the way to a FLASH_MEM line's device
// at a line with an unknown key or a bad line of a known one (file, line
// number and key), 18 hardware id not accepted.
enum {
    ConfigBadLine = 0,
    ConfigNotFound = 1,
    ConfigFlashAreasRefused = 2,
    ConfigFlashFileUnknownKey = 3,
    ConfigFlashFileBadLine = 4,
    ConfigBadHardwareId = 18
};

// Mode 0 at engine start, 1 from the INIT command.
void InitTargetEnvironment(int mode);
// Reads the file. 0 read; 1 the file is missing or bad (reported). A bad
// file at INIT leaves the previous configuration in force.
int ReadConfigFile(int mode);
// One line's value (text after the key); a bad value sets EngineErrorWord.
void ApplyConfigLine(int key, char* text);
// Shows message `id` in the error box; `detail` (or null) is appended: the
// offending line to message 0, on a line of its own to any other.
// At start-up the box ends the debugger.
void ConfigMessage(int id, const char* detail, int mode);
// Message 0 for a bad line of the key (-1 none); for a FLASH_MEM line
// whose device a description file was refused for on the way, message 3
// or 4 follows the line.
void ConfigBadLineMessage(const char* line, int key, int mode);
