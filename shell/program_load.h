// Loading a program file through the engine, as File > Load, File > Reload
// and the first paint ask for it.
#pragma once

// An empty name loads the program file the options named.
void LoadProgramFile(const char* name, bool reload);
