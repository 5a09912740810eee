// The definition preprocessor: #if, #ifdef, #ifndef, #elif, #else, #endif
// and a simple #define over 32-bit values, run over a definition file into
// the temporary file "ifdef$.$$$". Every source line gives one output line
// (ended with CR LF), so the parser's line numbers are the source's.
#pragma once

#include <cstdint>

// Set when an expression cannot be evaluated; cleared before every
// evaluation.
extern uint16_t PpErrorFlag;

// Empties the symbol table, creates the output file and opens the source
// (directory + fileName). The output handle, or -1 (the error is recorded,
// and the output is gone again when the source could not be opened).
int32_t OpenPreprocessorFiles(const char* directory, const char* fileName);
// Defines a symbol from "name value", as a #define line does; false when
// it could not be defined (the error is recorded).
bool PpDefineText(const char* text);
// The whole source into the output; the source is closed and the output
// left open at its start for the parser. False on an error (recorded).
bool RunPreprocessor();
// The output handle while it is open, else -1.
int32_t PreprocessorOutput();
// The output's path ("" before the first open).
const char* PreprocessorOutputPath();
void ClosePreprocessorOutput();

int32_t PpEvalText(const char* text);
// Whether the name is defined; its value (0 when it is not).
bool PpLookupSymbol(const char* name, int32_t* value);
