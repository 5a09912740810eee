// The reader of the preprocessed definition file: 256-byte blocks, a
// push-back stack, CR LF dropped (a line end separates nothing), double-
// byte characters read whole.
#include "iowindow/store/io_def_lexer.h"

#include <cstring>

#include "engine/strfuncs.h"
#include "engine/textscreen.h"
#include "iowindow/store/io_def_error.h"
#include "iowindow/store/io_preprocessor.h"

// The reader's results (token, text, number, offsets, lines), shared with the grammar files.
IoDefLexer IoLex;

namespace {

constexpr uint32_t kBlockSize = 256;
// Has the same value as TokEnd, so the end-of-file character and the end token compare alike.
constexpr uint16_t kEndMark = 0xFFFF;

// Bytes come from block (left still to use, at the next index). Characters pushed back by the '/'
// check are taken first. position counts every byte consumed, including CR LF pairs. comment turns
// characters into spaces until the next CR.
struct Reader {
    uint8_t block[kBlockSize];
    uint32_t left = 0, at = 0;
    uint8_t pushBack[8];
    int pushed = 0;
    uint32_t position = 0;   // offset of the next byte to read
    bool comment = false;
    bool endOfFile = false;
    uint16_t current = kEndMark;   // the current character
    uint32_t currentOffset = 0;
};
Reader In;

// Refills the 256-byte block only when it is used up; false when FileRead returns 0 or less.
bool RawByte(uint8_t* byte)
{
    if (In.left == 0) {
        int32_t got = FileRead(PreprocessorOutput(), In.block, kBlockSize);
        if (got <= 0)
            return false;
        In.left = static_cast<uint32_t>(got);
        In.at = 0;
    }
    *byte = In.block[In.at++];
    --In.left;
    return true;
}

// The next character into In.current (kEndMark at the end).
void ReadChar()
{
    // A pushed-back character goes before the file and does not move position.
    if (In.pushed > 0) {
        In.current = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(In.pushBack[--In.pushed])));
        return;
    }
    uint8_t byte = 0;
    for (;;) {
        if (In.endOfFile || !RawByte(&byte)) {
            In.endOfFile = true;
            In.current = kEndMark;
            In.currentOffset = In.position;
            return;
        }
        // A CR is taken as the first byte of a CR LF pair. The next byte is consumed without a
        // check, position moves by 2, the line count grows and a // comment ends. A bare LF
        // instead comes through as a character, which the blank skipper drops.
        if (byte != '\r')
            break;
        uint8_t lf = 0;
        RawByte(&lf);
        In.position += 2;
        ++IoLex.line;
        In.comment = false;
    }
    // currentOffset is the offset of the character's first byte; tokenStart and identifierStart
    // are taken from it.
    In.currentOffset = In.position++;
    // Tabs, and everything inside a // comment, read as spaces, so the blank skipper eats a
    // comment up to its line end.
    if (byte == '\t' || In.comment) {
        In.current = ' ';
        return;
    }
    // A Shift JIS lead byte and its trail byte form one 16-bit character, for example 0x82 and
    // 0xA0 give 0x82A0. Without a trail byte the lead byte stands alone.
    if (IsSjisLead(byte)) {
        uint8_t trail = 0;
        if (RawByte(&trail)) {
            ++In.position;
            In.current = static_cast<uint16_t>(byte << 8 | trail);
            return;
        }
    }
    In.current = byte;
}

bool IsLetter(uint16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(uint16_t c) { return c >= '0' && c <= '9'; }

// Keywords are compared case-sensitively with the whole identifier, so only "CR" in upper case and
// the others only in lower case are keywords.
const struct {
    const char* word;
    IoDefToken token;
} kKeywords[] = {
    {"default", TokDefault}, {"read", TokRead},   {"write", TokWrite}, {"flag", TokFlag},     {"value", TokValue},
    {"size", TokSize},       {"byte", TokByte},   {"word", TokWord},   {"long", TokLong},     {"valid", TokValid},
    {"help", TokHelp},       {"title", TokTitle}, {"put", TokPut},     {"get", TokGet},       {"address", TokAddress},
    {"str", TokStr},         {"strd", TokStrd},   {"CR", TokCr},       {"offset", TokOffset},
};

// Bytes past kIoTokenTextSize are dropped, but the text stays NUL-terminated; text has one extra
// byte for that.
void StoreTextByte(uint8_t byte)
{
    if (IoLex.textLength < kIoTokenTextSize)
        IoLex.text[IoLex.textLength++] = static_cast<char>(byte);
    IoLex.text[IoLex.textLength] = '\0';
}

void StoreTextChar(uint16_t c)
{
    // A two-byte character is stored high byte first, as it stood in the file.
    if (c > 0xFF)
        StoreTextByte(static_cast<uint8_t>(c >> 8));
    StoreTextByte(static_cast<uint8_t>(c));
}

void ReadIdentifier()
{
    IoLex.identifierStart = In.currentOffset;
    // Identifiers may contain '/' after their first letter.
    while (IsLetter(In.current) || IsDigit(In.current) || In.current == '/') {
        StoreTextChar(In.current);
        ReadChar();
    }
    IoLex.token = TokIdent;
    for (const auto& row : kKeywords)
        if (std::strcmp(row.word, IoLex.text) == 0)
            IoLex.token = row.token;
}

void ReadNumber()
{
    uint32_t value = 0;
    // A leading 0 followed by x or X starts hex, read while DigitValue gives under 16. Otherwise
    // the decimal loop goes on after the 0, so "012" is 12. Values wrap modulo 2^32.
    if (In.current == '0') {
        ReadChar();
        if (In.current == 'x' || In.current == 'X') {
            ReadChar();
            for (int d; (d = DigitValue(In.current)) < 16; ReadChar())
                value = value * 16 + static_cast<uint32_t>(d);
            IoLex.number = value;
            IoLex.token = TokNumber;
            return;
        }
    }
    for (; IsDigit(In.current); ReadChar())
        value = value * 10 + (In.current - '0');
    IoLex.number = value;
    IoLex.token = TokNumber;
}

// The character after a backslash, translated.
uint16_t EscapedChar()
{
    uint16_t c = In.current;
    ReadChar();
    switch (c) {
    case 'b':
        return 8;
    case 'n':
        return 10;
    case 'r':
        return 13;
    case 't':
        return 9;
    default:
        break;
    }
    // Up to three octal digits, kept to 8 bits: "\477" is 4*64 + 7*8 + 7 = 319, stored as 63.
    if (c >= '0' && c <= '7') {
        uint16_t value = static_cast<uint16_t>(c - '0');
        for (int n = 1; n < 3 && In.current >= '0' && In.current <= '7'; ++n, ReadChar())
            value = static_cast<uint16_t>(value * 8 + (In.current - '0'));
        return value & 0xFF;
    }
    // \x needs at least one hex digit and takes at most two; "\x" without one gives 'x'.
    if (c == 'x' && DigitValue(In.current) < 16) {
        uint16_t value = 0;
        for (int n = 0; n < 2 && DigitValue(In.current) < 16; ++n, ReadChar())
            value = static_cast<uint16_t>(value * 16 + DigitValue(In.current));
        return value;
    }
    return c;
}

// Starts on the opening quote or bracket. Reaching the end of the file before the closing one
// gives TokEnd without recording an error.
void ReadQuoted(uint16_t closing, IoDefToken token)
{
    ReadChar();
    while (In.current != closing) {
        if (In.current == kEndMark) {
            IoLex.token = TokEnd;
            return;
        }
        // The check runs before each character, so 128 stored bytes pass and the next character
        // records TooLong.
        if (IoLex.textLength >= kIoTokenTextSize) {
            IoDefSetErrorAt(IoDefErrorCode::TooLong, 0, IoLex.inParse ? IoLex.line : 0);
            IoLex.token = TokEnd;
            return;
        }
        uint16_t c = In.current;
        if (c == '\\') {
            ReadChar();
            c = EscapedChar();
        } else {
            ReadChar();
        }
        StoreTextChar(c);
    }
    // Steps past the closing character so the next token starts after it.
    ReadChar();
    IoLex.token = token;
}

// Blanks and comments before a token; false at a lone '/' (the token '/').
void SkipBlanksAndComments()
{
    // Every character up to ' ', including LF and control bytes, counts as blank.
    for (;;) {
        while (In.current != kEndMark && In.current <= ' ')
            ReadChar();
        if (In.current != '/')
            return;
        ReadChar();
        if (In.current == '/') {
            // From here ReadChar returns spaces until the CR, which the loop skips as blanks.
            In.comment = true;
            ReadChar();
        } else if (In.current == '*') {
            ReadChar();
            uint16_t previous = 0;
            while (In.current != kEndMark && !(previous == '*' && In.current == '/')) {
                previous = In.current;
                ReadChar();
            }
            ReadChar();
        } else {
            // The character after a lone '/' is saved on the push-back stack and '/' becomes
            // current, so the token '/' is seen and the next ReadChar returns the saved character.
            // The end mark is never pushed.
            if (In.current != kEndMark)
                In.pushBack[In.pushed++] = static_cast<uint8_t>(In.current);
            In.current = '/';
            return;
        }
    }
}

}   // namespace

bool IoDefNextToken()
{
    // Once an error is recorded, every later read gives TokEnd and false, so the grammar stops at
    // its next step.
    if (IoDefErrorRecorded()) {
        IoLex.token = TokEnd;
        return false;
    }
    // Taken before blanks and comments are skipped, so tokenStart can point at the whitespace
    // before the token. A help seek there reads the same token again.
    IoLex.tokenStart = In.currentOffset;
    IoLex.textLength = 0;
    IoLex.text[0] = '\0';
    SkipBlanksAndComments();
    IoLex.tokenLine = IoLex.line;
    uint16_t c = In.current;
    if (c == kEndMark) {
        IoLex.token = TokEnd;
    } else if (IsLetter(c)) {
        ReadIdentifier();
    } else if (IsDigit(c)) {
        ReadNumber();
    } else if (c == '"') {
        ReadQuoted('"', TokString);
    } else if (c == '[') {
        ReadQuoted(']', TokBracket);
    } else {
        // Any other character, a double-byte one included, is its own token value.
        IoLex.token = c;
        ReadChar();
    }
    return !IoDefErrorRecorded();
}

bool IoDefExpect(uint16_t ch)
{
    if (IoLex.token != ch) {
        IoDefSetError(IoDefErrorCode::Missing, ch);
        return false;
    }
    return IoDefNextToken();
}

void IoLexStart(uint32_t offset, uint16_t line)
{
    // The whole Reader is reset, clearing push-back, comment and end-of-file state left by an
    // earlier read, before the seek.
    In = Reader{};
    FileSeek(PreprocessorOutput(), static_cast<int32_t>(offset), 0);
    In.position = offset;
    IoLex.line = line;
    IoLex.tokenLine = line;
    // The first ReadChar fills In.current, which IoDefNextToken needs before it can skip blanks.
    ReadChar();
    IoDefNextToken();
}

uint16_t IoLineAtOffset(uint32_t offset)
{
    uint16_t line = 1;
    uint8_t block[kBlockSize];
    FileSeek(PreprocessorOutput(), 0, 0);
    for (uint32_t done = 0; done < offset;) {
        uint32_t want = offset - done < kBlockSize ? offset - done : kBlockSize;
        int32_t got = FileRead(PreprocessorOutput(), block, want);
        if (got <= 0)
            break;
        for (int32_t i = 0; i < got; ++i)
            line = static_cast<uint16_t>(line + (block[i] == '\n'));
        done += static_cast<uint32_t>(got);
    }
    return line;
}
