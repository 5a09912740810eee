// The definition language's reader: characters and tokens from the
// preprocessed file, with the offsets that pass 2 and the help reader seek
// back to. Used by the grammar (io_def_parser*.cpp) only.
#pragma once

#include <cstdint>

// Tokens beyond the single characters, which stand for themselves.
enum IoDefToken : uint16_t {
    TokDefault = 129,
    TokRead = 130,
    TokWrite = 131,
    TokString = 132,
    TokFlag = 133,
    TokValue = 134,
    TokNumber = 135,
    TokIdent = 136,
    TokSize = 137,
    TokByte = 138,
    TokWord = 139,
    TokLong = 140,
    TokValid = 141,
    TokHelp = 143,
    TokTitle = 144,
    TokBracket = 145,
    TokPut = 146,
    TokGet = 147,
    TokAddress = 148,
    TokStr = 149,
    TokStrd = 150,
    TokCr = 151,
    TokOffset = 152,
    TokEnd = 0xFFFF,   // the end of the file
};

constexpr int kIoTokenTextSize = 128;

struct IoDefLexer {
    uint16_t token;
    char text[kIoTokenTextSize + 1];
    uint16_t textLength;   // strings may hold NULs through escapes
    uint32_t number;
    uint32_t tokenStart;        // offset where the reading of the token began
    uint32_t identifierStart;   // offset of the last identifier's first character
    uint16_t line;
    uint16_t tokenLine;   // the line of the current token's first character
    bool inParse;         // errors carry the line while set
};
extern IoDefLexer IoLex;

// Starts reading the preprocessed file at the offset, with the line number
// of that place, and reads the first token.
void IoLexStart(uint32_t offset, uint16_t line);
// Reads the next token; false when an error is recorded.
bool IoDefNextToken();
// The token is ch: the next one is read; else error 5 with ch.
bool IoDefExpect(uint16_t ch);
// The number of line ends before the offset, + 1.
uint16_t IoLineAtOffset(uint32_t offset);
