// Starting another program: by its full path with an argument list (never
// through a shell or a search path), in a given working directory.
#pragma once

#include <string>
#include <vector>

// True when the program started. The program's own path is its first
// argument; `arguments` follow it.
bool StartProgram(const std::string& path, const std::vector<std::string>& arguments, const std::string& directory);
