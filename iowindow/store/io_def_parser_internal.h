// What the grammar's files share: the parser's state and the small steps.
#pragma once

#include <cstdint>

#include "iowindow/store/io_def_error.h"
#include "iowindow/store/io_def_lexer.h"
#include "iowindow/store/io_store.h"

struct IoParserState {
    bool passOne;   // pass 1 builds entries; pass 2 fields and values
    uint16_t nextEntry;
    uint32_t fieldCount;   // pass 2
    uint32_t valueCount;
    uint16_t row;
};
extern IoParserState IoParser;

inline uint16_t Token() { return IoLex.token; }
inline bool Next() { return IoDefNextToken(); }
inline bool Syntax()
{
    IoDefSetError(IoDefErrorCode::Syntax);
    return false;
}
// The character is expected; the end of the file is a syntax error.
inline bool Want(uint16_t ch) { return Token() == TokEnd ? Syntax() : IoDefExpect(ch); }
// The text of the current token in the store (0 when it cannot be stored).
IoStringRef StoreTokenText();

struct IoHelpSpan {
    uint32_t offset;
    uint16_t width, lines;
};
// `help` '=' STRING { ',' STRING } ';' at a `help` token.
bool ParseHelp(IoHelpSpan* span);

// A register's field list and a form's items (pass 2 records them).
bool ParseRegisterFields(IoDefEntry& entry);
bool ParseFormItems(IoDefEntry& entry);
