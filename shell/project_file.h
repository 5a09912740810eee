// The project and layout file RVDVR4120T.YPJ in the current directory: the
// window layout, bars and display options, three user layouts, the saved
// breakpoints, extra start-up options, the base directory and a project
// text passed through. Its sections are read at start-up and on layout
// reloads, and rewritten at exit (all its sections in one replacement) and
// on the save-layout commands.
#pragma once

#include <cstdint>
#include <initializer_list>

// Sections.
enum LayoutSection : uint16_t {
    SectionSys = 0,
    SectionUser1 = 1,
    SectionUser2 = 2,
    SectionUser3 = 3,
    SectionBrk = 4,
    SectionOpt = 5,
    SectionDir = 6,
    SectionPrj = 7,
    SectionTrc = 8,
    SectionEnd = 9,
};
constexpr uint16_t kLayoutReload = 0x100;   // re-place the windows

extern uint16_t ResizeMode;      // 1: windows keep their proportional place
extern uint16_t SavedHintMode;   // 1 when the bars showed hints on press
extern uint16_t DecimalRadixFlag;
extern uint16_t IOWindowOptions;
extern uint16_t IOSplitterPosition;
extern char* ProjectOptionText;   // the %OPT body, or null
extern char* ProjectText;         // the %PRJ body, or null

extern const char* const ProjectLayoutFile;

// Section in the low byte. Exactly SectionSys is the start-up load (with
// the settings, the banner and the emulator open); any other load of the
// records (kLayoutReload, or a user layout) re-places the windows. Only a
// start-up read that fails is fatal.
void LoadLayoutSection(uint16_t sectionAndFlag);
// Rewrites the sections, in this order, in one replacement of the file, so
// that a save cut off leaves the old file or the new one. "Can't Write" and
// false when the file could not be written, or a section had no place in it
// (the others are written).
bool SaveLayoutSections(std::initializer_list<uint16_t> sections);
bool SaveLayoutSection(uint16_t section);
void ReloadLayoutSection(uint16_t sectionAndFlag);
// The same once the current message is handled (a request of the engine).
void ReloadLayoutSectionLater(uint16_t sectionAndFlag);
// At start, after the %DIR section: a base directory that does not exist
// is reported in a box.
void ReportMissingBaseDirectory();
// At start: removes the new files that saves of this file, of the
// history-state file and of the memo left when their debugger ended between
// writing and renaming.
void RemoveSaveLeftovers();
