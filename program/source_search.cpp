// Finding source files: the recent-file table, the program's directory and
// the source search path.
#include <cstring>

#include "engine/options.h"
#include "engine/strfuncs.h"
#include "program/source_files.h"
#include "program/symbols.h"

// Recent source files, one per slot: the opened path, its name (a pointer into that path), a count
// of hits and a flag for a file that was not found. A null name marks a free slot.
RecentSourceFile RecentSourceFiles[kRecentFileSlots];

namespace {

constexpr std::size_t kPathEntrySize = 256;
// One past the last slot, used as "no candidate chosen yet".
constexpr uint32_t kNoSlot = kRecentFileSlots;

// Position in the search path's value between SrcPathBegin and each SrcPathNext call, so
// SrcPathBegin has to come first.
const char* PathCursor;
// Start of each table scan; it moves on with every OpenSourceFile call, so slots with equal hits
// take turns being replaced.
uint32_t RecentRotation;

bool HasDrive(const char* name) { return name[0] && name[1] == ':'; }
bool IsRooted(const char* name) { return name[0] == '\\' || name[0] == '/' || HasDrive(name); }

// Visits the table from the rotation counter: opens a slot that knows the
// name, or leaves the slot to replace in *candidate.
int32_t OpenFromTable(const char* name, uint32_t* candidate, bool* missing)
{
    *candidate = kNoSlot;
    // Candidate rule: the first free slot met from the rotation start wins, and a named slot never
    // displaces it; among named slots the one with the fewest hits wins. With hits 3, 1, 5 and no
    // free slot, the slot with 1 is chosen.
    for (uint32_t k = 0; k < kRecentFileSlots; ++k) {
        uint32_t i = (RecentRotation + k) % kRecentFileSlots;
        RecentSourceFile& slot = RecentSourceFiles[i];
        if (slot.name && std::strcmp(slot.name, name) == 0) {
            // A name recorded as missing answers at once without touching the disk, until
            // ForgetMissingSourceFiles clears it.
            if (slot.missing) {
                *missing = true;
                return -1;
            }
            int32_t handle = FileOpen(slot.path, kFileRead);
            if (handle != -1) {
                ++slot.hits;
                return handle;
            }
            // The freed slot then qualifies as the candidate just below.
            slot.name = nullptr;   // the file went away: search again
        }
        if (!slot.name) {
            if (*candidate == kNoSlot || RecentSourceFiles[*candidate].name)
                *candidate = i;
        } else if (*candidate == kNoSlot ||
                   (RecentSourceFiles[*candidate].name && slot.hits < RecentSourceFiles[*candidate].hits)) {
            *candidate = i;
        }
    }
    return -1;
}

// Tries each search-path directory in turn and records the result in the candidate slot. On
// success, name points past the directory part of path, so later lookups compare against the
// file's own name.
int32_t SearchPath(const char* asked, const char* name, bool searchable, RecentSourceFile& slot)
{
    char directory[kPathEntrySize + 2];
    SrcPathBegin("VDSRC");
    while (searchable && SrcPathNext(directory, sizeof directory)) {
        if (!directory[0] || !JoinPath(slot.path, kDirectorySize, directory, name))
            continue;
        int32_t handle = FileOpen(slot.path, kFileRead);
        if (handle != -1) {
            slot.name = slot.path + std::strlen(directory);
            slot.hits = 1;
            slot.missing = 0;
            return handle;
        }
    }
    // Not found, or not searchable: the name as asked is stored and marked missing, so the next
    // request for it fails from the table.
    StrCopyLen(slot.path, asked, kDirectorySize);
    slot.name = slot.path;
    slot.hits = 1;
    slot.missing = 1;
    return -1;
}

}   // namespace

// VDSRC comes from SourceDirBlock when that is set. Otherwise the environment is scanned, and the
// '=' check keeps VDSRC from matching VDSRCX=.... Leading blanks and control bytes of the value
// are skipped.
const char* GetEnvVar(const char* name)
{
    if (std::strcmp(name, "VDSRC") == 0 && SourceDirBlock)
        return SourceDirBlock;
    std::size_t n = std::strlen(name);
    for (const char* const* e = GetEnvironmentBlock(); e && *e; ++e) {
        if (std::strncmp(*e, name, n) == 0 && (*e)[n] == '=') {
            const char* value = *e + n + 1;
            while (*value && static_cast<uint8_t>(*value) <= ' ')
                ++value;
            return value;
        }
    }
    return nullptr;
}

void SrcPathBegin(const char* variableName) { PathCursor = GetEnvVar(variableName); }

// Returns null when the path is exhausted, otherwise the end of out. An empty entry still returns
// non-null with out empty: "a;;b" gives "a", then "", then "b".
char* SrcPathNext(char* out, std::size_t size)
{
    out[0] = 0;
    if (!PathCursor || !*PathCursor)
        return nullptr;
    while (*PathCursor == ' ' || *PathCursor == '\t')
        ++PathCursor;
    std::size_t n = 0;
    bool tooLong = false;
    for (; *PathCursor && *PathCursor != ';' && *PathCursor != '\r' && *PathCursor != '\n'; ++PathCursor) {
        // At least two bytes of out stay spare, for the terminator and one more.
        if (n < kPathEntrySize && n + 2 < size)
            out[n++] = *PathCursor;
        else
            tooLong = true;
    }
    // Eats any run of CR and LF, and at most one ';', so a doubled ';' still produces an empty
    // entry.
    while (*PathCursor == ';' || *PathCursor == '\r' || *PathCursor == '\n') {
        bool semicolon = *PathCursor == ';';
        ++PathCursor;
        if (semicolon)
            break;
    }
    // A cut entry would name another directory: it is passed over.
    if (tooLong)
        n = 0;
    out[n] = 0;
    if (n)
        JoinPath(out, size, out, "");   // the entry ends in its separator
    return out + std::strlen(out);
}

// Order: the reader's file is closed, then the recent table is tried, then the loaded file's
// directory, then the search path. The search path fills the candidate slot chosen by the table
// scan.
int32_t OpenSourceFile(const char* name)
{
    CloseSourceFiles();
    uint32_t candidate;
    bool missing = false;
    int32_t handle = OpenFromTable(name, &candidate, &missing);
    ++RecentRotation;
    if (handle != -1 || missing)
        return handle;
    char path[kDirectorySize];
    // With a loaded-file directory, a relative name is joined onto it; a rooted name, or no
    // directory, opens the name as given.
    if (!LoadedFileDirectory[0] || IsRooted(name))
        handle = FileOpen(name, kFileRead);
    else if (JoinPath(path, sizeof path, LoadedFileDirectory, name))
        handle = FileOpen(path, kFileRead);
    if (handle != -1)
        return handle;
    // A rooted name is used as it stands, never put under a directory.
    const char* searched = BaseNameMode ? BaseName(name) : name;
    return SearchPath(name, searched, !IsRooted(searched), RecentSourceFiles[candidate]);
}

// Frees the slots recorded as missing so the next request for them searches again.
void ForgetMissingSourceFiles()
{
    for (RecentSourceFile& slot : RecentSourceFiles)
        if (slot.name && slot.missing)
            slot.name = nullptr;
}
