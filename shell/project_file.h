// The project and layout file RVDVR4120T.YPJ: its sections are read at
// start-up and on layout reloads and written at exit. Until the file is
// read and written the debugger starts from the start-up layout, opens the
// emulator as the %SYS section would, and keeps nothing between runs.
#pragma once

#include <cstdint>

// Sections.
enum LayoutSection : uint16_t {
  SectionSys = 0, SectionUser1 = 1, SectionUser2 = 2, SectionUser3 = 3, SectionBrk = 4,
  SectionOpt = 5, SectionDir = 6, SectionPrj = 7, SectionTrc = 8, SectionEnd = 9,
};
constexpr uint16_t kLayoutReload = 0x100;  // re-place the windows

extern uint16_t ResizeMode;       // 1: windows keep their proportional place
extern uint16_t SavedHintMode;    // 1 when the bars showed hints on press
extern uint16_t DecimalRadixFlag;
extern char* ProjectOptionText;   // the %OPT body, or null
extern char* ProjectText;         // the %PRJ body, or null

// Section in the low byte, kLayoutReload to re-place the windows.
void LoadLayoutSection(uint16_t sectionAndFlag);
void SaveLayoutSection(uint16_t section);
void ReloadLayoutSection(uint16_t sectionAndFlag);
// The same once the current message is handled (a request of the engine).
void ReloadLayoutSectionLater(uint16_t sectionAndFlag);
