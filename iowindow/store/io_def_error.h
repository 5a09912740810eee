// The error of a definition load: only the first one is kept, with the line
// of the definition file where it was found, until the next load (or the
// next selection's re-read). Its text is string kIoDefErrorTextBase + code.
#pragma once

#include <cstdint>

enum class IoDefErrorCode : uint16_t {
    None = 0,
    FileMissing = 1,      // the definition file or the preprocessed file cannot be opened
    Internal = 2,         // a re-read asked for a group or for no entry
    Syntax = 3,           // an unexpected token, or the end of the file inside a construct
    TooLong = 4,          // a string, bracket text or title block over its buffer
    Missing = 5,          // an expected character is missing (the extra character)
    SymbolAreaFull = 6,   // too many #define names
    StoreFull = 60,       // no memory for a page, or a table at its limit
    NoItem = 61,          // the file holds no item
    // The preprocessor's own codes start at 67: their texts (1382 + code)
    // would otherwise take 1444-1448, where the tool-bar captions of
    // commands 445 and 447 are.
    LineTooLong = 67,       // a source line over 1023 characters
    NestingTooDeep = 68,    // #if groups nested deeper than the condition stack
    TempPathTooLong = 69,   // TMP or TEMP too long for a path
    BadDefine = 70,         // a #define value that cannot be evaluated
};

constexpr unsigned kIoDefErrorTextBase = 1382;

struct IoDefError {
    IoDefErrorCode code;
    uint16_t extra;   // the missing character, 0 = none
    uint16_t line;    // 0 = none
};

// Records the error unless one is recorded; its line is the reader's line
// while a parse runs, else 0.
void IoDefSetError(IoDefErrorCode code, uint16_t extra = 0);
// The same with a line of the caller's (the preprocessor counts its own).
void IoDefSetErrorAt(IoDefErrorCode code, uint16_t extra, uint16_t line);
void IoDefClearError();
const IoDefError& IoDefRecordedError();
inline bool IoDefErrorRecorded() { return IoDefRecordedError().code != IoDefErrorCode::None; }
