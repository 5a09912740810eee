// Shared between the register cache's files: row operations and the line
// formatter.
#pragma once

#include <cstdint>

#include "target/registers.h"

uint64_t RowValue(int row);        // the upper word only under the 64-bit display
bool RowIs64Bit(int row);          // the row has an upper word and it is shown
void SetRowValue(int row, uint64_t value);
int WriteBackRow(int row);         // EmuCheck result
int ReloadRow(int row);
int ReloadAllRows();
int StepRowValue(int row, int operation);

void PrintRegisterListing();       // R
void PrintCp0Listing();            // CP0
void PrintRegisterLine(int row);
int ChangeRegisterRow(int interactive, int row);   // mode 6
// Mode 6's result when the emulator refused the write (its text is in
// EmuErrorText), apart from 1 for a bad row or value.
constexpr int kChangeWriteFailed = 2;

// Hexadecimal value of up to 16 digits at the cursor into *value; the cursor
// moves past it. 0, or 1 with EngineErrorWord set when there is no value.
int ParseHex64(char** cursor, uint64_t* value);
// The length of the register name or alias at text (case-insensitive, not
// followed by a name character), else 0.
unsigned MatchRegisterName(const char* keyword, const char* text);
// The row named at the text (tried from the last row down), or -1;
// *length is the length of the name.
int FindRegisterRow(const char* text, unsigned* length);
