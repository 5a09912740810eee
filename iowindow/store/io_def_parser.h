// The definition language's two passes: pass 1 builds the entry tree of the
// whole preprocessed file; pass 2 reads one register or form again and
// builds its bit fields and values. And the help strings read back from
// their offsets.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or -1 with the error recorded.
int IoDefParseFile();
int IoDefParseEntryBody(uint16_t entry);

void IoHelpSeek(uint32_t offset);
// The help string into the buffer (at most size - 1 bytes and a NUL), and
// the reader on the next one; 1 after the last string, else 0.
int IoHelpNextLine(char* buffer, std::size_t size);
