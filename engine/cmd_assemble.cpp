// A: assembles the lines the user types into target memory, one word each,
// with labels, symbol definitions, ORG and DD data lists between them.
#include <cstring>

#include "engine/codepane.h"
#include "engine/console.h"
#include "engine/enter_commands.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/macro.h"
#include "engine/strfuncs.h"
#include "engine/unassemble.h"
#include "program/asm.h"
#include "program/evaluator.h"
#include "program/symbols.h"
#include "resources/message_ids.h"
#include "target/memory_layer.h"

uint32_t AssembleNextAddress = 0;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A word-aligned address inside the memory map, else the message.
bool UsableAddress(uint32_t address)
{
    if (address & 3) {
        ShowError(kMessageBadAddress);
        return false;
    }
    return InMapOrShowError(address);
}

// Cuts a comment with the blanks before it: "--", "#", ";" or "//" at the
// start or after a blank, '*' only at the start (a * b is an expression).
void CutComment(char* line)
{
    for (char* p = line; *p; ++p) {
        const bool atWord = p == line || IsBlank(p[-1]);
        const bool comment = (p == line && *p == '*') ||
            (atWord && (*p == '#' || *p == ';' || std::strncmp(p, "--", 2) == 0 || std::strncmp(p, "//", 2) == 0));
        if (comment) {
            *p = '\0';
            break;
        }
    }
    for (std::size_t n = std::strlen(line); n > 0 && IsBlank(line[n - 1]); --n)
        line[n - 1] = '\0';
}

// name: defines name at the address; name=expression with the value.
// Returns false when the line is neither.
bool DefineLineSymbol(char* line, uint32_t address)
{
    const std::size_t length = std::strlen(line);
    char* equals = std::strchr(line, '=');
    uint32_t value = address;
    if (equals) {
        const char* cursor = equals + 1;
        value = EvalCommandExpression(&cursor);
        while (IsBlank(*cursor))
            ++cursor;
        if (EngineErrorWord || *cursor) {
            EngineErrorWord = 0;
            return false;
        }
        *equals = '\0';
    } else if (line[length - 1] == ':') {
        line[length - 1] = '\0';
    } else {
        return false;
    }
    CutComment(line);   // the blanks before '=' or ':'
    if (line[0] == '\0' || std::strpbrk(line, " \t"))
        return false;
    DeleteSymbol(line);
    if (AddSymbolSorted(line, value, 0) != 0)
        CommandAbort(kMessageStoreFull);
    return true;
}

// The text after ORG or '/', or null.
char* OrgOperand(char* line)
{
    if (line[0] == '/')
        return line + 1;
    if (KeywordPrefixLength("ORG", line) == 3 && IsBlank(line[3]))
        return line + 3;
    return nullptr;
}

void ShowWrittenLine(uint32_t address) { ConsolePrintf("\r%08lx %08lx", address, ReadTargetWord(address)); }

// One line at *address; a failed write ends A.
void AssembleOneLine(char* line, uint32_t* address)
{
    if (char* operand = OrgOperand(line)) {
        ParseCursor = operand;
        const uint32_t next = ParseAddressArg();
        SkipBlanksAtCursor();
        if (EngineErrorWord || *ParseCursor) {
            ShowError(kMessageBadAddress);
            return;
        }
        if (UsableAddress(next))
            *address = next;
        return;
    }
    if ((line[0] == 'D' || line[0] == 'd') && (line[1] == 'D' || line[1] == 'd') && IsBlank(line[2])) {
        // The list is checked before anything is written.
        uint64_t values[kDataListMax];
        SizeLetter = 'D';
        ParseCursor = line + 3;
        ParseDataList(values);
        if (EngineErrorWord) {
            ShowError(kMessageBadData);
            return;
        }
        ParseCursor = line + 3;
        const uint32_t next = WriteDataList(*address);
        if (EngineErrorWord)
            AbortAfterShownError();   // the lines after it were meant for A
        ShowWrittenLine(*address);
        *address = next;
        return;
    }
    if (DefineLineSymbol(line, *address))
        return;
    AssembleAddress = *address;
    AssembleLine(line);
    if (EngineErrorWord) {
        ConsolePrintf("\n?");
        return;
    }
    WriteWordVerify(*address, InstructionWord);
    if (EngineErrorWord)
        CommandAbort(kMessageVerifyError);   // the lines after it were meant for A
    ShowWrittenLine(*address);
    *address += 4;
}

}   // namespace

void CmdAssemble()
{
    SkipBlanksAtCursor();
    uint32_t address = AssembleNextAddress;
    if (*ParseCursor) {
        address = ParseAddressArg();
        SkipBlanksAtCursor();
        if (EngineErrorWord || *ParseCursor) {
            ShowError(kMessageBadAddress);
            return;
        }
    }
    if (!UsableAddress(address))
        return;
    for (;;) {
        AssembleNextAddress = address;
        if (MacroNestingDepth == 0)
            RefreshCodePane();
        ConsolePrintf("\n%08lx \t\t\t", address);
        if (!GetNextCommandLine())
            return;
        EngineErrorWord = 0;
        char line[kLineBufferSize];
        StrCopyLen(line, SkipBlankChars(InputLine));
        if (line[0] == '\0' || std::strcmp(line, ".") == 0)
            return;
        CutComment(line);
        if (line[0] != '\0')
            AssembleOneLine(line, &address);
    }
}
