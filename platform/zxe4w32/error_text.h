// Texts of the library's result codes and of the stop causes 160..183.
#pragma once

#include <cstddef>

namespace zxe4w32 {

// Writes the Shift-JIS text of `code` into buffer (NUL-terminated, clipped
// to size at a whole character).
void FormatErrorText(int code, char* buffer, size_t size);

}   // namespace zxe4w32
