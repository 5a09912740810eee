// The string table: texts by string number, as Shift-JIS bytes.
#pragma once

// Copies string `number` into buffer (size bytes, always NUL-terminated
// when size > 0, cut to fit); returns the bytes copied without the NUL, 0
// when the table has no such string.
int LoadStringResource(unsigned number, char* buffer, int size);
