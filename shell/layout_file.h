// Reading and writing the project file as a whole.
#pragma once

#include <string>

// The file's text without the ^Z bytes at its end; false when it cannot be
// read.
bool ReadLayoutFile(const char* name, std::string& text);

// Writes the text and one ^Z through ReplaceFileContents.
bool WriteLayoutFile(const char* name, const std::string& text);

// Writes the bytes to a new file beside the old one and renames it over the
// old one (keeping its permissions): a failed write leaves the old file as
// it was; false on any failure.
bool ReplaceFileContents(const char* name, const std::string& bytes);
