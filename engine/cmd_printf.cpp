// PRINTF format,arg,...: the engine's printf with '&' as its escape, the
// arguments being command-language expressions.
#include "engine/console.h"
#include "engine/interpreter.h"
#include "engine/macro.h"
#include "engine/textscreen.h"
#include "program/evaluator.h"

namespace {

constexpr unsigned kMaxPrintfArgs = 10;

bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }

// The format without one leading and one trailing quote, with its backslash
// escapes replaced; out holds kLineBufferSize bytes, as does the word. A
// double-byte character is copied whole: its second byte may be 0x5C, which
// is then no escape.
void UnescapeFormat(const char* in, char* out)
{
    const char* end = in;
    while (*end != '\0')
        ++end;
    if (*in == '\'')
        ++in;
    if (end > in && end[-1] == '\'')
        --end;
    while (in < end) {
        char c = *in++;
        if (IsSjisLead(static_cast<uint8_t>(c)) && in < end) {
            *out++ = c;
            c = *in++;
        } else if (c == '\\' && in < end) {
            const char e = *in++;
            switch (e) {
            case 'b':
                c = 8;
                break;
            case 'n':
                c = 10;
                break;
            case 'r':
                c = 13;
                break;
            case 't':
                c = 9;
                break;
            default:
                if (IsOctalDigit(e)) {
                    unsigned value = static_cast<unsigned>(e - '0');
                    while (in < end && IsOctalDigit(*in))
                        value = value * 8 + static_cast<unsigned>(*in++ - '0');
                    c = static_cast<char>(value);
                } else {
                    c = e;
                }
            }
        }
        *out++ = c;
    }
    *out = '\0';
}

}   // namespace

void CmdPrintf()
{
    const char* format = CommandWords[0];
    while (*format == ' ' || *format == '\t')
        ++format;
    if (*format == '\0') {
        EngineErrorWord = 1;
        return;
    }
    char text[kLineBufferSize];
    UnescapeFormat(format, text);
    PrintfArg args[kMaxPrintfArgs];
    unsigned count = 0;
    for (unsigned i = 1; i < WordCount && count < kMaxPrintfArgs; ++i) {
        const char* expression = CommandWords[i];
        args[count++] = PrintfArg(EvalCommandExpression(&expression));
        if (EngineErrorWord != 0)
            return;
    }
    EchoChar('\n');
    PrintEscapeMode = 1;
    ConsolePrintfArgs(text, args, count);
    PrintEscapeMode = 0;
}
