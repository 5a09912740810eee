// Source files: the search through the program's directory and the source
// path, the recent-file table, the line reader with its per-file index of
// every twentieth line, the cache of lines around the code pane's view, and
// the base directory of relative file names.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t kDirectorySize = 256;      // 255 characters and the NUL
constexpr std::size_t kSourceLineLimit = 1023;   // characters kept of a line
constexpr uint32_t kRecentFileSlots = 8;
constexpr uint32_t kLineCacheSlots = 155;
constexpr uint32_t kLineCacheSlotSize = 1026;   // length byte, 1023 characters, NUL, spare
constexpr uint32_t kUnknownLineCount = 0xFFFFFFFF;
constexpr uint32_t kSourceBufferSize = 4096;

extern char BaseDirectory[kDirectorySize];
extern char LoadedFileDirectory[kDirectorySize];   // as typed, with its separator

// The code pane's file and view, which the pane keeps and the source
// reader reads.
extern char CodePaneFileName[kDirectorySize];
extern uint16_t CodePaneHorizontalOffset;   // columns scrolled out to the left
extern uint16_t CodePaneSourceFlag;         // 1 while the pane shows source

// 0 print, 1 print and cache, 2 and 3 copy into the command buffer.
extern uint16_t ShowSourceMode;
// The 4096-byte buffer shared with the program loader.
extern uint8_t SourceReadBuffer[kSourceBufferSize];

struct RecentSourceFile {
    const char* name;   // the tail of path that is the name asked for; null = free
    char path[kDirectorySize];
    uint32_t hits;
    uint32_t missing;
};
extern RecentSourceFile RecentSourceFiles[kRecentFileSlots];

// Reader and current-file state.
struct SourceReaderState {
    int32_t handle;        // 0 = none
    uint32_t position;     // next byte in the buffer
    uint32_t count;        // bytes in the buffer
    uint32_t fileOffset;   // file offset of the next byte delivered
    uint16_t atEnd;
    char file[kDirectorySize];   // the file the reader holds (compared ignoring case)
    uint32_t module;             // the file's module, kNoFileModule when none
    uint32_t nextLine;           // 0-based line the reader delivers next
    uint16_t missing;
    uint32_t indexLimit;       // lines below it are indexed
    uint32_t knownLineCount;   // kUnknownLineCount until the end was reached
    uint32_t lastLineAtEnd;    // the number of the last line when the end was met
    uint32_t lineAfterShown;
};
constexpr uint32_t kNoFileModule = 0xFFFFFFFF;
extern SourceReaderState SourceReader;

// The directory list of an environment variable (VDSRC: the -SD list when
// one was given).
const char* GetEnvVar(const char* name);
void SrcPathBegin(const char* variableName);
// The next directory with its separator; null at the end (out empty).
char* SrcPathNext(char* out, std::size_t size);

// Puts BaseDirectory in front of a relative name (within size); 1 when done.
int PrefixBaseDir(char* name, std::size_t size);
// Makes the directory the base directory, in the absolute form the system
// gives, or as given where that is too long; a directory that cannot be
// made current gives the current directory ("." when its name is too
// long). The current directory stays. False, the base directory unchanged,
// when neither form fits or the current directory cannot be kept.
bool SetBaseDirectory(const char* directory);
// The current directory as the base directory: "." when its name is too
// long to keep.
void BaseDirectoryFromCurrent();

int32_t OpenSourceFile(const char* name);   // handle or -1
void CloseSourceFiles();
// Forgets the files that were not found, so that they are searched again.
void ForgetMissingSourceFiles();
// Forgets the reader's current file (the store reset).
void ForgetSourceReaderFile();
int ShowSourceLines(const char* fileName, uint32_t line);
void PrintLineNumber(uint32_t n, uint16_t attribute);

// The line cache. A slot is a u16 text length, then the text and its NUL.
bool AllocateLineCache();
void ResetLineCacheForFile();
void CacheSourceLine(uint32_t line, const char* text);
const uint8_t* GetCachedSourceLine(int32_t line);
inline uint32_t CachedLineLength(const uint8_t* slot) { return slot[0] | slot[1] << 8; }
inline const char* CachedLineText(const uint8_t* slot) { return reinterpret_cast<const char*>(slot + 2); }
