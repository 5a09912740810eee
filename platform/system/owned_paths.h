// Files and folders a debugger makes for itself among other files: each is
// made under a name of the form PREFIXxxxxxx (six characters of mkstemp's)
// and locked by the process that made it, until that process lets it go or
// ends. One whose lock is free is what a debugger left behind when it was
// killed or crashed, and may go.
#pragma once

#include <string>

// A new file or folder made from `pattern` (ending in "XXXXXX", which
// becomes its name) and locked for this process: the descriptor that holds
// the lock (the file open for reading and writing, the folder for reading;
// never 0), or -1. Closing it lets the lock go.
int MakeOwnedFile(std::string& pattern);
int MakeOwnedFolder(std::string& pattern);

// Removes from `directory` every file and folder named `prefix` and six
// characters of mkstemp's whose lock is free, a folder with what it holds.
void RemoveUnownedLeftovers(const std::string& directory, const std::string& prefix);
