// The operations of the I/O definition store that the I/O window uses: the
// load of the chip's definition file, the visible lines of its tree, the
// re-read of the selected register or form, the target's registers and the
// numbers typed in. Each runs as a guarded call, so engine code that fails
// on the interface's side comes back here, never to the engine's prompt.
#pragma once

#include <cstddef>
#include <cstdint>

#include "iowindow/store/io_def_parser.h"
#include "iowindow/store/io_store.h"

// The directory the definition files are read from (with its trailing
// separator); the program's own directory unless set.
void SetIoDefinitionDirectory(const char* directory);
const char* IoDefinitionDirectory();
// The definition file of a chip code, and of the current HardwareId.
const char* GetIoDefinitionFileName(uint16_t chipCode);
const char* IoDefFileName();

// The number of visible tree lines; 0 when the load failed.
uint16_t IoDefLoad();
// Closes and deletes the preprocessed file.
void IoDefClose();
uint16_t IoDefExpand(uint16_t line);
uint16_t IoDefCollapse(uint16_t line);
// Opens every group above the entry; the visible line count, and the
// entry's line (from 1, 0 when there is no such entry).
uint16_t IoDefRevealNode(uint16_t entry, uint16_t* line);
// The entry on the visible line (from 1), 0 when none.
uint16_t IoDefEntryAtLine(uint16_t line);
// Pass 2 for the entry on a visible line (byNumber 0) or of a number.
int IoDefParseEntryBodyAt(uint16_t lineOrEntry, int byNumber);
// 0 and the value, or 1 for a bad number (radix 16: an expression; 10: a
// decimal argument).
int IoDefParseNumber(const char* text, uint32_t* value, int radix);
IoDefErrorCode IoDefLastError(uint16_t* extra, uint16_t* line);

// The target's registers through the direct port access. A read is false
// when it failed or was not made (a size other than 1, 2, 4, or an earlier
// failure still waiting to be shown): the caller keeps its older value.
bool IoRegisterRead(uint32_t address, uint16_t size, uint32_t* value);
void IoRegisterWrite(uint32_t address, uint32_t value, uint16_t size);
bool IoRegisterReadAlt(uint32_t address, uint16_t size, uint32_t* value);
void IoRegisterWriteAlt(uint32_t address, uint32_t value, uint16_t size);

// The text of the forms' entry fields, one text for all of them: at most
// eight characters.
void IoFormFieldText(uint16_t field, char (&buffer)[kIoFormTextSize + 1]);
// 0 when the text was taken, 1 when it is too long.
int IoFormFieldStore(uint16_t field, const char* text);
