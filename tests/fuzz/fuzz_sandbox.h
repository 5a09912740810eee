// The file system as the fuzz targets may use it: an input is any command
// text, so the kernel (Landlock) confines the process and what it starts.
// Files are read only in the system's folders, the source and build trees
// and the working directory; files are made, written and removed only in
// the working directory and in the folders where the fuzzer keeps what it
// finds. Absolute names and ".." reach nothing else, whatever the engine
// makes of them.
#pragma once

#include <string>

namespace fuzz {

// What the fuzzer itself reads (its corpus folders and input files) and
// the folders where it writes (its corpus, its findings), taken before the
// confinement starts.
void AllowFuzzerInput(const std::string& path);
void AllowFuzzerOutput(const std::string& directory);

// Confines the process from now on; false (with the reason on stderr) when
// the kernel offers no confinement.
bool ConfineFileAccess(const std::string& workDirectory);

}   // namespace fuzz
