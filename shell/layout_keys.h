// The key lines of the project file's layout sections: the window records
// and the bar, resize and option settings, read and written.
#pragma once

#include <cstdint>
#include <string>

constexpr int kLayoutRecordKeys = 16;   // keys 0-15: the records of kinds 0-15
constexpr int KeyToolBar = 16, KeyStatusBar = 17, KeyResizeStatus = 18, KeyOptionWindows = 19;
constexpr int kLayoutKeyCount = 20;

extern const char* const LayoutKeyTexts[kLayoutKeyCount];

// The value of one key line, the cursor after its key text. A record line
// keeps what it read before a wrong element; a wrong resize or option list
// changes nothing.
void ParseLayoutKey(int key, const char*& cursor);

// Reads the key lines from `text` up to a line that starts with '%'; the
// settings keys only when asked (the start-up load).
void ReadLayoutKeyLines(const char* text, bool withSettings);

// The record lines of the 16 window kinds, and the settings lines.
std::string LayoutRecordLines();
std::string LayoutSettingsLines();
