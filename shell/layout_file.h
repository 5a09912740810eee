// Reading and writing the project file as a whole.
#pragma once

#include <string>

// The file's text without the ^Z bytes at its end; false when it cannot be
// read.
bool ReadLayoutFile(const char* name, std::string& text);

// Writes the text and one ^Z as a whole (platform/system/file_replace.h).
bool WriteLayoutFile(const char* name, const std::string& text);
