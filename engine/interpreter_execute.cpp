// Executing one input line: assignment lines, macro definitions, the
// keyword lookup in the macro table and the dispatch of command codes.
#include <cstring>

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/keyinput.h"
#include "engine/listing_continuation.h"
#include "engine/macro.h"
#include "engine/strfuncs.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "program/evaluator.h"
#include "program/symbols.h"
#include "resources/message_ids.h"
#include "target/emu_breakpoints.h"
#include "target/emulator_calls.h"
#include "target/memory_layer.h"
#include "target/run_control.h"

namespace {

bool IsIdentChar(char c) { return IsCIdentChar(static_cast<unsigned char>(c)) != 0; }

// NAME=value (not NAME==value) is an assignment, except for the commands
// whose argument has that form: VAL and G=address.
bool IsAssignmentLine(const char* word)
{
    while (*word == ' ' || *word == '\t')
        ++word;
    if (KeywordPrefixLength("VAL", word) != 0 || KeywordPrefixLength("G=", word) != 0)
        return false;
    const char* p = word;
    while (IsIdentChar(*p))
        ++p;
    return p != word && p[0] == '=' && p[1] != '=';
}

// The line rebuilt for a built-in command: the keyword as the table spells
// it, the rest of the first word, then each further word after a ','.
void RebuildCommandLine(const char* keyword, const char* rest)
{
    char* const end = InputLine + kLineBufferSize;
    char* out = InputLine;
    auto append = [&](const char* text) {
        while (*text != '\0' && out + 1 < end)
            *out++ = *text++;
    };
    // The words live in WordTextArea, so InputLine may be overwritten.
    append(keyword);
    append(rest);
    for (unsigned i = 1; i < WordCount; ++i) {
        append(",");
        append(CommandWords[i]);
    }
    *out = '\0';
}

}   // namespace

void ExecuteInputLine()
{
    CurrentCommandWord = 0;
    EngineErrorWord = 0;
    EvaluatorMode = kEvalModeCommand;
    CommandWords[0] = nullptr;
    WordCount = 0;
    if (InputLine[0] != '\0')
        SplitCommandWords();
    if (CommandWords[0] != nullptr) {
        EndListing();   // only the command that lists last can be continued
        ExecuteCommandLine();
        // The rest of a pasted text or a key macro is not run after an error.
        if (EngineErrorWord != 0)
            ClearTypedInputQueue();
    }
    LastErrorWord = EngineErrorWord;
    EngineErrorWord = 0;
}

void ExecuteCommandLine()
{
    PollRunState();
    if (EngineErrorWord != 0)
        return;
    const char* word = CommandWords[0];
    if (word[0] == '&') {
        // The emulator's own command interpreter takes the line as typed.
        const char* line = InputLine;
        while (*line != '&')
            ++line;
        StrCopyLen(CommandBuffer, line);
        ParseCursor = CommandBuffer;
        CmdPassThrough();
    } else if (word[0] == '{') {
        if (InsideRunningBody())
            CommandAbort(kMessageDefineInMacro);
        MacroDefine();
    } else if (std::strcmp(word, "}") == 0) {
        EndIfBlock();
    } else if (IsAssignmentLine(word)) {
        RunAssignmentLine();
    } else {
        ExecuteCommandWord();
    }
}

void ExecuteCommandWord()
{
    char* word = CommandWords[0];
    unsigned length = 0;
    const int entry = (word[0] == '\0' || std::strcmp(word, ".") == 0) ? -1 : FindKeywordEntry(word, &length);
    if (entry < 0) {
        RunBuiltinCommand(kNoSuchCommand, 0);
        return;
    }
    CommandWords[0] = word + length;
    const char* body = MacroEntryBody(static_cast<unsigned>(entry));
    const auto code = static_cast<std::uint8_t>(body[0]);
    // The help topic of a built-in; a user macro has the index.
    CurrentCommandWord = IsCommandCodeBody(body) ? static_cast<std::uint16_t>(code - 0x80) : 0;
    if (code == kCodeCommandError || code >= kFirstBuiltinCode) {
        RebuildCommandLine(MacroEntryName(static_cast<unsigned>(entry)), CommandWords[0]);
        RunBuiltinCommand(code, length);
    } else if (code >= kFirstControlCode && RunControlWord(code)) {
        if (EngineErrorWord != 0)
            CommandAbort(34);
    } else {
        MacroInvoke(body);
    }
}

void RunBuiltinCommand(std::uint8_t code, unsigned keywordLength)
{
    StrCopyLen(CommandBuffer, InputLine);
    ParseCursor = CommandBuffer + keywordLength;
    DispatchCommandCode(code);
    if (SymbolIndexState != kIndexInOrder)
        SortSymbolsByAddress();
}

void DispatchCommandCode(std::uint8_t code)
{
    if (CommandBuffer[0] != '\0' && code >= kFirstBuiltinCode) {
        ExecStateCode = ExecState::kCommand;
        CommandHandlerTable[code - kFirstBuiltinCode]();
        ExecStateCode = ExecState::kIdle;
    } else {
        CmdNotAvailable();
    }
    // A command may have changed the target: nothing read before is trusted.
    EmptyTargetReadCache();
    TargetUnreadable = 0;
}

void CmdNotAvailable()
{
    CurrentCommandWord = 0;
    ShowError(kMessageCommandError);
}

namespace {
// The console back to normal output, so that the abort's message shows.
void EndConsoleRedirection()
{
    ClearTypedInputQueue();
    if (ConsoleCapturePtr != nullptr)
        EndConsoleCapture();
    ConsoleListing = 1;
    MacroEchoFlag = 1;
}
}   // namespace

void CommandAbort(unsigned n)
{
    EndConsoleRedirection();
    ShowError(n);
    if (n == kMessageCommandError)
        EngineErrorWord = 0;
    AbortAfterShownError();
}

void AbortAfterShownError()
{
    EndConsoleRedirection();
    CloseCommandInputFile();
    CloseCopyFileAfterAbort();
    AbortToMain();
}

void InternalErrorAbort()
{
    ResetRegion();
    CommandAbort(114);
}
