// Saving a file as a whole: the bytes go to a new file beside it,
// NAME.xxxxxx (an owned file, owned_paths.h), which is renamed over NAME,
// keeping the old file's permissions, only when every byte is on the disk.
// A failed save (a full disk, a size limit, a kill) leaves the old file
// whole. The name is resolved as files.h says: a file whose name differs in
// case is the one replaced.
#pragma once

#include <string>

// The new file's descriptor (never 0), or -1.
int BeginFileReplacement(const char* name);
// Closes the new file and renames it over the old one: true when that was
// done; otherwise the new file is removed and the old one stays.
bool FinishFileReplacement(int fd);
// Closes and removes the new file; the old one stays.
void AbandonFileReplacement(int fd);

// The three above for bytes at hand.
bool ReplaceFileContents(const char* name, const std::string& bytes);

// Removes the new files that saves of `name` left behind when their process
// ended between writing and renaming.
void RemoveReplacementLeftovers(const char* name);
