// The program's version record: the language and code page of its one
// translation, and the string values under it, as the program's resources
// carry them. The texts are Shift-JIS.
#pragma once

#include <cstdint>

struct VersionRecordText {
    const char* name;   // "ProductName", "FileVersion", "LegalCopyright", ...
    const char* value;
};

struct VersionRecord {
    uint16_t language;
    uint16_t codePage;
    const VersionRecordText* texts;
    int count;
};

extern const VersionRecord ProgramVersionRecord;
