// Engine start-up options and the banner.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kEngineOptionTextSize = 16384;
constexpr int kOptionWorkSize = 4096;
constexpr int kProgramFileNameSize = 1024;
constexpr int kKeystrokeFileNameSize = 258;

// The option text the interface assembles before the engine starts; after
// start-up it holds the -SD list, then serves as the text hand-over buffer.
extern char EngineOptionText[kEngineOptionTextSize];

extern uint32_t DebugStoreSizeValue;   // bytes until parsed, then units
extern uint32_t MacroAreaSize;
extern char DefaultSourceExtension[10];
extern uint16_t JapaneseTextFlag;
extern uint16_t KeystrokeRecordOn;
extern uint16_t KeystrokePlaybackOn;
extern char KeystrokeFileName[kKeystrokeFileNameSize];
extern uint16_t SetupAfterFatalStartFlag;
extern uint32_t EmulatorInterfaceNumber;
extern uint16_t TabSize;
extern uint16_t ToolchainKind;
extern uint16_t BaseNameMode;
extern char ProgramFileName[kProgramFileNameSize];
extern uint16_t ProgramFileNameGiven;
extern char* SourceDirBlock;   // null when no -SD list was given

// The banner texts, filled by the shell from the program's version data.
extern char BannerProductName[64];
extern char BannerFileVersion[16];
extern char BannerCopyright[256];

// Sets the defaults, parses the option text out of EngineOptionText and
// reports a malformed option with the error box.
void ParseEngineOptions();
// Parses one option text (at most 4095 characters are used); returns 0, or
// 1 after an error with the failing word's offset in *errorAt.
int ParseOptionText(const char* text, int* errorAt);
void PrintBanner();

// The option parsers, each called with ParseCursor after its letter; an
// error sets EngineErrorWord.
void OptionStoreSizes();          // -B, -G
void OptionSourceExtension();     // -E
void OptionKeystrokePlayback();   // -KEY
void OptionKeystrokeRecord();     // -LOG
void OptionSourceDirs();          // -SD, -SD$
void OptionTabOrBindings();       // -TAB, -TSR, -TROLV
void OptionToolchain();           // -X forms
// A file name at the cursor after blanks, up to a byte at or below 0x20 or
// from 0x80, clipped to size - 1 characters; returns its length.
uint32_t TakeOptionName(char* out, std::size_t size);
