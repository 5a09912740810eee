// The string table built from resources/strings/*.txt: Shift-JIS texts
// sorted by string number.
#pragma once

struct StringTableEntry {
    unsigned number;
    unsigned length;
    const char* text;
};

extern const StringTableEntry kStringTable[];
extern const unsigned kStringTableCount;
