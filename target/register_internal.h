// Shared between the register cache's files: row operations and the line
// formatter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/option_table.h"
#include "target/registers.h"

uint64_t RowValue(int row);   // the upper word only under the 64-bit display
bool RowIs64Bit(int row);     // the row has an upper word and it is shown
void SetRowValue(int row, uint64_t value);
int WriteBackRow(int row);   // EmuCheck result
int ReloadRow(int row);
int ReloadAllRows();
int StepRowValue(int row, int operation);

void PrintRegisterListing();   // R
void PrintCp0Listing();        // CP0
void PrintRegisterLine(int row);
int ChangeRegisterRow(int interactive, int row);   // mode 6
// Mode 6's result when the emulator refused the write (its text is in
// EmuErrorText), apart from 1 for a bad row or value.
constexpr int kChangeWriteFailed = 2;

// The length of the register name or alias at text (case-insensitive, not
// followed by a name character), else 0.
unsigned MatchRegisterName(const char* keyword, const char* text);
// The row named at the text (tried from the last row down), or -1;
// *length is the length of the name.
int FindRegisterRow(const char* text, unsigned* length);

// The value dialog of one register or FPU item (dialog 110): `field` fills
// and reads back its edit (modes 0 and 2, the item as the argument). 1 after
// OK, 0 after Cancel.
constexpr int16_t kValueEditControl = 135;
int RunValueDialog(OptionCallback field, intptr_t item, const char* label);
// The edit's text; false, with EngineErrorWord set, when it is longer than
// the buffer takes.
bool ReadValueEdit(void* window, char* text, std::size_t size);
// CmdRegister's dialog of a row (1 when the dialog ran, 0 when the row is
// not edited or its write failed) and the field callback of its edit.
int RegisterValueDialog(int row);
int RegisterValueField(void* window, int mode, int row);
