// Running macro bodies: argument substitution, the body loop with its
// nesting limit, invoking a user macro, the echo of the lines run, and the
// run state's clean-up after an abort.
#include <cstring>

#include "engine/console.h"
#include "engine/interpreter.h"
#include "engine/macro.h"
#include "engine/strfuncs.h"
#include "resources/message_ids.h"
#include "target/run_control.h"

MacroFrame* CurrentMacroFrame;
std::uint8_t MacroNestingDepth;
std::uint8_t LoopWordDepth;
std::uint8_t MacroBreakFlag;
std::uint8_t IfDepth;
std::uint8_t IfBranchMark;
std::uint8_t BlockLineMode;
std::uint8_t LocateSuppressEol;

namespace {

constexpr unsigned kMaxNesting = 16;
constexpr std::size_t kMaxExpandedLine = kLineBufferSize - 1;

bool TargetRunning() { return (RunState & 0x7F) == 1; }

// The text %d inserts: nothing for an empty argument, a "[..]" argument
// without its brackets.
void AppendArgument(const char* arg, char* line, std::size_t* n)
{
    if (arg == nullptr)
        return;
    std::size_t length = std::strlen(arg);
    if (arg[0] == '[') {
        length = length >= 2 ? length - 2 : 0;
        ++arg;
    }
    for (std::size_t i = 0; i < length && *n < kMaxExpandedLine; ++i)
        line[(*n)++] = arg[i];
}

// At most 15 levels of bodies and FOR{ words run inside each other.
void EnterNestingLevel()
{
    if (MacroNestingDepth + LoopWordDepth + 1u >= kMaxNesting)
        CommandAbort(kMessageMacroNestedTooDeep);
}

}   // namespace

int MacroNextLine()
{
    static char line[kLineBufferSize];
    const char* p = CurrentMacroFrame->position;
    if (*p == '\0') {
        InputLine[0] = '\0';
        return 0;
    }
    std::size_t n = 0;
    while (*p != '\0' && *p != '\r') {
        const char c = *p++;
        if (c != '%') {
            if (n < kMaxExpandedLine)
                line[n++] = c;
            continue;
        }
        const char d = *p;
        if (d == '\0' || d == '\r')
            continue;   // a '%' at the line end inserts nothing
        ++p;
        if (d >= '0' && d <= '9') {
            AppendArgument(CurrentMacroFrame->args[d - '0'], line, &n);
        } else if (n < kMaxExpandedLine) {
            line[n++] = d;
        }
    }
    if (*p == '\r')
        ++p;
    CurrentMacroFrame->position = p;
    line[n] = '\0';
    std::memcpy(InputLine, line, n + 1);
    return 1;
}

int MacroRunBody()
{
    EnterNestingLevel();
    ++MacroNestingDepth;
    // IF blocks opened by the body do not outlive it, however it ends.
    const std::uint8_t ifDepth = IfDepth;
    const std::uint8_t branchMark = IfBranchMark;
    int answer = 0;
    for (;;) {
        if (TargetRunning() && WaitForStop(0))
            FinishRun();
        if (*CurrentMacroFrame->position != '\0') {
            if (ConsoleLastChar != '\n')
                EchoChar('\n');
            EchoChar(static_cast<char>(PromptChar));
        }
        answer = GetNextCommandLine();
        if (answer == 0)
            break;
        ExecuteInputLine();
    }
    IfDepth = ifDepth;
    IfBranchMark = branchMark;
    --MacroNestingDepth;
    return answer;
}

void RunLoopWord(const char* text)
{
    if (*text == '\0')
        return;
    EnterNestingLevel();
    ++LoopWordDepth;
    StrCopyLen(InputLine, text);
    ExecuteInputLine();
    --LoopWordDepth;
}

bool BeginPromptBody()
{
    if (InsideRunningBody())
        return false;
    MacroUndo.promptFill = MacroTable.fill;
    return true;
}

void EndPromptBody(bool fromPrompt)
{
    if (fromPrompt)
        MacroUndo.promptFill = nullptr;
}

void RunMacroFrame(MacroFrame* frame)
{
    MacroFrame* const previous = CurrentMacroFrame;
    CurrentMacroFrame = frame;
    MacroRunBody();
    CurrentMacroFrame = previous;
}

void MacroInvoke(const char* body)
{
    // The arguments must survive the body's own lines, which reuse the words.
    char words[kLineBufferSize];
    std::memcpy(words, WordTextArea, sizeof words);
    while (*CommandWords[0] == ' ' || *CommandWords[0] == '\t')
        ++CommandWords[0];
    MacroFrame frame{};
    const unsigned count = WordCount < 10 ? WordCount : 10;
    for (unsigned i = 0; i < count; ++i)
        frame.args[i] = words + (CommandWords[i] - WordTextArea);
    frame.position = body;
    const bool fromPrompt = BeginPromptBody();
    RunMacroFrame(&frame);
    EndPromptBody(fromPrompt);
    if (MacroBreakFlag == 1)
        MacroBreakFlag = 0;
}

void EchoText(const char* text)
{
    if (MacroEchoFlag != 0)
        ConPuts(text);
}

void EchoChar(char c)
{
    if (MacroEchoFlag != 0)
        ConPutChar(static_cast<unsigned char>(c));
}

void EchoMacroLine()
{
    EchoText(InputLine);
    if (LocateSuppressEol != 0) {
        LocateSuppressEol = 0;
        return;
    }
    EchoChar('\r');
}

// The interpreter's clean-up at the main abort point.
void ResetInterpreterAfterAbort()
{
    if (MacroUndo.defining) {
        // Put the table back as it was before the definition began.
        if (MacroUndo.previous != nullptr) {
            MacroTable.entries[MacroUndo.slot] = MacroUndo.previous;
        } else if (MacroTable.count > MacroUndo.count) {
            RemoveMacroEntry(MacroUndo.slot);
        }
        MacroTable.count = MacroUndo.count;
        MacroTable.fill = MacroUndo.fill;
    } else if (MacroUndo.promptFill != nullptr) {
        MacroTable.fill = MacroUndo.promptFill;
    }
    MacroUndo = MacroUndoRecord{};
    MacroBreakFlag = 0;
    IfDepth = 0;
    IfBranchMark = 0;
    MacroNestingDepth = 0;
    LoopWordDepth = 0;
    BlockLineMode = 0;
    CurrentMacroFrame = nullptr;
    if (ConsoleCapturePtr != nullptr)
        EndConsoleCapture();
    ConsoleLastChar = static_cast<std::uint8_t>(PromptChar);
}
