// The version information of the running program, read as one block and
// queried by key, as the platform's version functions do: the block comes
// from the version record compiled into the program.
#pragma once

#include <cstdint>

struct VersionRecord;

// The size of the program's version block; 0 when the program has none.
uint32_t ModuleVersionInfoSize();
// The block into `block` (`size` bytes, at least ModuleVersionInfoSize());
// false when there is none or it does not fit.
bool ModuleVersionInfo(uint32_t size, void* block);
// A value of the block by its key, ASCII case ignored:
// "\\VarFileInfo\\Translation" is the translation dword (the language in
// its low half, the code page in its high half);
// "\\StringFileInfo\\<language><code page, 8 hex digits>\\<name>" is a
// NUL-terminated text. `length` counts the value's bytes (a text's NUL
// included). False when the block has no such key.
bool VersionQueryValue(const void* block, const char* key, const void** value, uint32_t* length);

// Puts another record in the place of the program's (null: the program has
// none) and answers the one it replaces.
const VersionRecord* ReplaceModuleVersionRecord(const VersionRecord* record);
