// Loading a program from the interface: File > Load, File > Reload and the
// first paint run the engine's load with its progress dialog.
#pragma once

// Loads (or, with reload, writes again) the program file; an empty name
// loads the one the engine's options named. A failed load, and a name the
// load command cannot take, are shown in a load-error box; true when
// the program was loaded.
bool LoadProgramFile(const char* name, bool reload);
