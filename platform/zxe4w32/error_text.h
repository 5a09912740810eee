// Texts of the library's result codes and of the stop causes 160..183.
#pragma once

#include <cstddef>

namespace zxe4w32 {

// Writes the text of `code` into buffer (NUL-terminated, clipped to size).
void FormatErrorText(int code, char* buffer, size_t size);

}   // namespace zxe4w32
