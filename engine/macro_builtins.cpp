// The built-in command definitions. At start (and after KILL *) they are
// fed to the prompt loop as typed lines, so that every keyword becomes a
// macro-table entry whose body is its command-code byte.
#include <cstring>

#include "engine/console.h"
#include "engine/interpreter.h"
#include "engine/macro.h"

// Each text holds three lines separated by CR: "{NAME" opens a definition, the middle line is its
// body and "}" closes it, so the prompt loop defines NAME as it would a typed definition. Several
// names share one body byte. Q is the only entry whose body is a text line rather than a byte of
// 0x80 or above, so it is stored as an ordinary macro. The empty text ends the table.
const char* const BuiltinCommandTable[kBuiltinCommandCount + 1] = {
    "{WHILE{\r\x82\r}", "{DO{\r\x83\r}",     "{REPEAT{\r\x84\r}",
    "{IF{\r\x85\r}",    "{}ELSE{\r\x86\r}",  "{}ELSEIF{\r\x87\r}",
    "{FOR{\r\x88\r}",   "{KILL\r\x89\r}",    "{MLIST\r\x8A\r}",
    "{BREAK\r\x8B\r}",  "{.\r\x8C\r}",       "{WAIT\r\x8F\r}",
    "{SALL\r\x92\r}",   "{LALL\r\x93\r}",    "{PRINTF\r\x95\r}",
    "{PF\r\x95\r}",     "{*\r\x96\r}",       "{LIST\r\x97\r}",
    "{NLIST\r\x98\r}",  "{BEL\r\x99\r}",     "{HOME\r\x9A\r}",
    "{LOCATE\r\x9B\r}", "{CLS\r\x9C\r}",     "{>>\r\x9D\r}",
    "{>\r\x9E\r}",      "{<\r\x9F\r}",       "{A\r\xA0\r}",
    "{BP\r\xA1\r}",     "{PRMPT\r\xA2\r}",   "{D\r\xA3\r}",
    "{DB\r\xA3\r}",     "{DW\r\xA3\r}",      "{DL\r\xA3\r}",
    "{DS\r\xA3\r}",     "{DD\r\xA3\r}",      "{DT\r\xA3\r}",
    "{X\r\xA4\r}",      "{S\r\xA5\r}",       "{SB\r\xA5\r}",
    "{SW\r\xA5\r}",     "{SL\r\xA5\r}",      "{F\r\xA6\r}",
    "{FB\r\xA6\r}",     "{FW\r\xA6\r}",      "{FL\r\xA6\r}",
    "{G\r\xA7\r}",      "{H\r\xA8\r}",       "{K\r\xA9\r}",
    "{U\r\xAA\r}",      "{M\r\xAB\r}",       "{PI\r\xAC\r}",
    "{PIB\r\xAC\r}",    "{PIW\r\xAC\r}",     "{PO\r\xAD\r}",
    "{POB\r\xAD\r}",    "{POW\r\xAD\r}",     "{Q\rEXIT %0\r}",
    "{EXIT\r\xAE\r}",   "{L\r\xAF\r}",       "{E\r\xB0\r}",
    "{EB\r\xB0\r}",     "{EW\r\xB0\r}",      "{EL\r\xB0\r}",
    "{ES\r\xB0\r}",     "{ED\r\xB0\r}",      "{ET\r\xB0\r}",
    "{T\r\xB1\r}",      "{P\r\xD5\r}",       "{C\r\xB2\r}",
    "{R\r\xB3\r}",      "{?\r\xB9\r}",       "{HELP\r\xB5\r}",
    "{!\r\xB6\r}",      "{VAL\r\xB9\r}",     "{BE\r\xCD\r}",
    "{BD\r\xCD\r}",     "{BS\r\xCD\r}",      "{BL\r\xCD\r}",
    "{RESET\r\xBF\r}",  "{BH\r\xC0\r}",      "{RTM\r\xC1\r}",
    "{TD\r\xC2\r}",     "{INIT\r\xC3\r}",    "{FS\r\xC4\r}",
    "{%ZNW\r\xC5\r}",   "{RTC\r\xC6\r}",     "{FPU\r\xC7\r}",
    "{UPUSH\r\xC8\r}",  "{UPOP\r\xC9\r}",    "{UEND\r\xCA\r}",
    "{DEF\r\xCB\r}",    "{#DEFINE\r\xCB\r}", "{BC\r\xCD\r}",
    "{WR\r\xCE\r}",     "{RD\r\xCF\r}",      "{TIME\r\xD2\r}",
    "{V\r\xD3\r}",      "{W\r\xD6\r}",       "{Y\r\xD7\r}",
    "{CP0\r\xD8\r}",    "{TLB\r\xDA\r}",     "{OPTION\r\xB4\r}",
    "{N\r\xCC\r}",      "{MEM\r\xD0\r}",     "{INS\r\xBA\r}",
    "{VER\r\xBB\r}",    "{SYSC\r\xE7\r}",    "{TS\r\xDB\r}",
    "{TG\r\xDC\r}",     "{ESC\r\xDF\r}",     "{PROF\r\xBD\r}",
    "{PATH\r\xE2\r}",   "{EV\r\xE6\r}",      "{TRC\r\xE5\r}",
    "{MAP\r\xE1\r}",    "{ROM\r\xE8\r}",     "{NROM\r\xF0\r}",
    "{NROMD\r\xF1\r}",  "{NSBP\r\xF2\r}",    "{NSBPD\r\xF3\r}",
    "{ENV\r\xE9\r}",    "{NC\r\xEA\r}",      "{CACHE\r\xEB\r}",
    "{ACCS\r\xEC\r}",   "{Z\r\xEF\r}",       "",
};

bool BuiltinQueueActive;

namespace {

// Index of the table text being fed.
unsigned QueueIndex;
// Offset of the next line within that text.
unsigned QueuePosition;

// Ends the queue: the definitions were read silently, the prompt follows.
void EndBuiltinQueue()
{
    BuiltinQueueActive = false;
    // Listing goes back on and the prompt character is written, so the console returns to the user
    // after the last definition.
    ConsoleListing = 1;
    CurrentCommandWord = 0;
    ConPutChar(PromptChar);
}

}   // namespace

void StartBuiltinQueue()
{
    BuiltinQueueActive = true;
    // Both counters restart at the first line of the first text, so a run after KILL * reads every
    // definition again.
    QueueIndex = 0;
    QueuePosition = 0;
}

int NextBuiltinQueueLine()
{
    for (;;) {
        // Each call returns at most one line; the loop only goes round again when a segment comes
        // out empty.
        const char* text = BuiltinCommandTable[QueueIndex];
        if (text[0] == '\0') {
            EndBuiltinQueue();
            return 0;
        }
        const char* p = text + QueuePosition;
        std::size_t n = 0;
        // Any byte below 0x10 ends a line, which covers the CR separators and the final NUL. Body
        // bytes of 0x80 or above pass through as line text.
        while (static_cast<unsigned char>(p[n]) >= 0x10) {
            InputLine[n] = p[n];
            ++n;
        }
        InputLine[n] = '\0';
        // Steps over a CR separator but not over the NUL, so QueuePosition never passes the end of
        // the text.
        QueuePosition += static_cast<unsigned>(n) + (p[n] != '\0' ? 1 : 0);
        // For "{WHILE{\r\x82\r}", successive calls give "{WHILE{" (position 8), the body byte
        // (position 10), then "}" (position 11), which moves to the next text at position 0. The
        // "}" line is still returned so that the definition closes.
        if (std::strcmp(InputLine, "}") == 0) {
            ++QueueIndex;
            QueuePosition = 0;
        }
        // An empty segment, as two CRs in a row would give, returns nothing and the next segment
        // is tried.
        if (n != 0)
            return 1;
    }
}
