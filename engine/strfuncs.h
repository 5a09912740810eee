// The engine's own string, memory, file and system helpers. Their semantics
// are fixed here rather than left to the C library: comparisons over signed
// bytes, keyword prefixes against upper-cased text, -1 as the failure value
// of every file operation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/system/clock.h"   // GetTickCountMs

// ---------------------------------------------------------------------------
// Strings (NUL-terminated byte strings).
//
// Every copy into a buffer is bounded by that buffer: the pointer forms take
// the destination's size, the array forms deduce it. A source that does not
// fit is cut, and the destination is always NUL-terminated (size > 0).

// Copies source with its NUL; returns the bytes copied including the NUL.
uint32_t StrCopyLen(char* destination, const char* source, std::size_t size);
// The same operation (the watch and type code's entry point).
uint32_t StrCopyLen2(char* destination, const char* source, std::size_t size);
// Appends source at destination's NUL; returns what StrCopyLen returns there.
uint32_t StrCat(char* destination, const char* source, std::size_t size);

template <std::size_t N> uint32_t StrCopyLen(char (&destination)[N], const char* source)
{
    return StrCopyLen(destination, source, N);
}
template <std::size_t N> uint32_t StrCopyLen2(char (&destination)[N], const char* source)
{
    return StrCopyLen2(destination, source, N);
}
template <std::size_t N> uint32_t StrCat(char (&destination)[N], const char* source)
{
    return StrCat(destination, source, N);
}

uint32_t StrLen(const char* text);
// 0 when equal, else a - b of the first differing bytes as signed bytes
// (bytes from 0x80 sort before ASCII).
int StrCmp(const char* a, const char* b);
// The same with unsigned bytes (the macro table's order).
int StrCmpUnsigned(const char* a, const char* b);
// Compares with ASCII letters upper-cased; returns the difference of the
// upper-cased bytes as signed bytes, 0 when equal.
int StrICmp(const char* a, const char* b);
// Length of the upper-case keyword when the text starts with it (text
// upper-cased), else 0; an empty keyword gives 0.
uint32_t KeywordPrefixLength(const char* keyword, const char* text);
// As KeywordPrefixLength; a null keyword gives 0.
uint32_t KeywordPrefixLengthOrNull(const char* keyword, const char* text);
// 0 when equal ignoring case, else 1.
int StrEqualNoCase(const char* a, const char* b);
// Inserts prefix in front of text, within a buffer of `size` bytes; what
// does not fit is cut from the end.
void InsertStringAtFront(char* text, const char* prefix, std::size_t size);
template <std::size_t N> void InsertStringAtFront(char (&text)[N], const char* prefix)
{
    InsertStringAtFront(text, prefix, N);
}
// 1 for letters, digits and '_', else 0.
int IsCIdentChar(int c);
// A digit of any radix up to 36: '0'-'9', then the letters of either case
// from 10; 99 for any other character, so that `< radix` tests a digit.
int DigitValue(int c);

// ---------------------------------------------------------------------------
// Memory.

// Copies count bytes, correct for overlapping blocks. The segment words are
// legacy arguments and are ignored.
void MoveMemory(const void* source, uint16_t sourceSegment, void* destination, uint16_t destinationSegment,
                uint32_t count);
void BlockCopy(const void* source, void* destination, uint32_t count);
void FillMemory(void* pointer, uint16_t segment, uint32_t count, uint8_t value);
void MemSet(void* pointer, uint32_t count, uint8_t value);
// Sets one byte of each of count two-byte cells: plane 0 the character
// bytes, plane 1 the attribute bytes.
void FillCellPlane(int plane, void* cells, uint32_t count, uint8_t value);
// Copies count bytes into every second byte starting at cells.
void SpreadToCells(const void* source, void* cells, uint32_t count);
// Copies every second byte starting at cells into count consecutive bytes.
void GatherFromCells(const void* cells, void* destination, uint32_t count);

// A block of `size` bytes (not cleared). When the system has no memory, or
// the block is larger than a 32-bit process can hold, the box "WINDOWS
// ERROR Memory full" is shown and the result is null: callers check and
// fail their command with the memory message.
void* AllocMem(uint32_t size);
// Frees a block from AllocMem; null does nothing.
void FreeMem(void* pointer);

// ---------------------------------------------------------------------------
// Files. A handle is a 32-bit value, never 0; -1 means failure. Names may use
// '\' as the directory separator and are matched case-insensitively when the
// name as given does not exist. Nothing is ever shown: the caller reports.

constexpr int kFileRead = 0;   // others may read the file too
constexpr int kFileWrite = 1;
constexpr int kFileReadWrite = 2;

int32_t FileOpen(const char* name, int mode);   // an existing file; other modes fail
int32_t FileCreate(const char* name);           // creates or truncates, read and write
int32_t FileClose(int32_t handle);
int32_t FileDelete(const char* name);
// Bytes read (0 at the end of the file) or -1.
int32_t FileRead(int32_t handle, void* buffer, uint32_t count);
// The count asked for when all of it was written, else -1.
int32_t FileWrite(int32_t handle, const void* buffer, uint32_t count);
// origin 0 start, 1 current, 2 end; the new position or -1.
int32_t FileSeek(int32_t handle, int32_t offset, int origin);
// folder, '/' unless the folder is empty or ends in a separator ('/', '\\'
// or a drive's ':'), then name, into out (which may be the folder or the name itself); false,
// out unchanged, when it does not fit in size bytes.
bool JoinPath(char* out, std::size_t size, const char* folder, const char* name);

// ---------------------------------------------------------------------------
// System.

constexpr std::size_t kCurrentDirSize = 257;   // 256 characters and the NUL

void SleepMs(uint32_t ms);
// The current directory, at most size - 1 characters; 0, or -1 when it
// does not fit or cannot be read (the buffer then holds an empty text).
int GetCurrentDir(char* buffer, std::size_t size);
int SetCurrentDir(const char* path);   // 0 or -1
// The current directory, held open from construction and made current again
// at the end: a directory of any length comes back, as no name is kept.
class SavedCurrentDir {
public:
    SavedCurrentDir();
    ~SavedCurrentDir();
    SavedCurrentDir(const SavedCurrentDir&) = delete;
    SavedCurrentDir& operator=(const SavedCurrentDir&) = delete;
    // Whether the directory is held (only then may it be left).
    bool Held() const { return handle_ >= 0; }

private:
    int handle_;
};
// The process environment: "NAME=value" texts, null after the last one.
const char* const* GetEnvironmentBlock();
