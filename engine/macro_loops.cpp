// The loop constructs WHILE{, FOR{, DO{..}WHILE and REPEAT{. Each reads its
// block into the text area, runs it with a frame of its own and gives the
// text back when it ends.
#include <cstring>

#include "engine/interpreter.h"
#include "engine/macro.h"
#include "engine/strfuncs.h"
#include "program/evaluator.h"

namespace {

// Caps REPEAT{ passes at the ten argument slots %0 to %9 of a frame.
constexpr unsigned kMaxRepeatWords = 10;

// One loop's stored block: where its text starts in the area, whether it began from the prompt,
// and the frame its passes run in.
struct LoopBlock {
    char* text;
    bool fromPrompt;
    MacroFrame frame;
};

// The block is read once, before any pass. Its start is taken from the fill pointer so that
// EndLoop can give the whole block back. The zeroed frame leaves every argument null, that is,
// empty.
void BeginLoop(LoopBlock& loop)
{
    loop.fromPrompt = BeginPromptBody();
    loop.text = MacroTable.fill;
    loop.frame = MacroFrame{};
    MacroReadBody(loop.text);
}

void RunLoopPass(LoopBlock& loop)
{
    // Each pass starts again at the first block line.
    loop.frame.position = loop.text;
    RunMacroFrame(&loop.frame);
}

void EndLoop(LoopBlock& loop)
{
    MacroTable.fill = loop.text;
    EndPromptBody(loop.fromPrompt);
    // BREAK ends only this loop, so its flag is cleared here. Esc (2) is kept so that enclosing
    // bodies stop as well.
    if (MacroBreakFlag == 1)
        MacroBreakFlag = 0;
}

// A loop word: "[..]" words may hold commas and lose their brackets.
void CopyLoopWord(char* out, const char* word)
{
    std::size_t length = word != nullptr ? std::strlen(word) : 0;
    // "[i=0,j=1]" (9 bytes) becomes "i=0,j=1": the first and last bytes are dropped. "[" alone
    // becomes empty, and a null word also gives empty text.
    if (length > 0 && word[0] == '[') {
        ++word;
        length = length >= 2 ? length - 2 : 0;
    }
    std::memcpy(out, word != nullptr ? word : "", length);
    out[length] = '\0';
}

std::uint32_t EvalCondition(const char* text) { return EvalCommandExpression(&text); }

bool KeepLooping() { return EngineErrorWord == 0 && MacroBreakFlag == 0; }

}   // namespace

void CmdWhileFor(int isFor)
{
    char init[kLineBufferSize] = "";
    char condition[kLineBufferSize];
    char step[kLineBufferSize] = "";
    if (isFor) {
        // FOR takes an init, a condition and an optional step. WHILE takes only the condition.
        if (WordCount < 2 || WordCount > 3) {
            EngineErrorWord = 1;
            return;
        }
        CopyLoopWord(init, CommandWords[0]);
        CopyLoopWord(condition, CommandWords[1]);
        CopyLoopWord(step, WordCount > 2 ? CommandWords[2] : nullptr);
    } else {
        if (WordCount != 1) {
            EngineErrorWord = 1;
            return;
        }
        StrCopyLen(condition, CommandWords[0]);
    }
    if (condition[0] == '\0') {
        EngineErrorWord = 1;
        return;
    }
    LoopBlock loop;
    // The block is read before init runs.
    BeginLoop(loop);
    RunLoopWord(init);
    for (;;) {
        const std::uint32_t value = EvalCondition(condition);
        if (!KeepLooping() || value == 0)
            break;
        RunLoopPass(loop);
        // An error inside a pass is cleared, so it does not end the loop. Only an error from the
        // condition stops it, through KeepLooping.
        EngineErrorWord = 0;
        RunLoopWord(step);
    }
    EndLoop(loop);
}

void CmdDoWhile()
{
    if (WordCount != 1) {
        EngineErrorWord = 1;
        return;
    }
    LoopBlock loop;
    BeginLoop(loop);
    // The closing line's words are still in the word vector.
    char condition[kLineBufferSize] = "";
    const char* close = CommandWords[0];
    if (WordCount == 1 && KeywordPrefixLength("}WHILE", close) != 0) {
        const char* text = close + 6;
        while (*text == ' ' || *text == '\t')
            ++text;
        StrCopyLen(condition, text);
    }
    if (condition[0] == '\0')
        EngineErrorWord = 1;
    // The body runs before the first test, so a well-formed DO{ block always runs at least once.
    while (EngineErrorWord == 0) {
        RunLoopPass(loop);
        EngineErrorWord = 0;
        const std::uint32_t value = EvalCondition(condition);
        if (!KeepLooping() || value == 0)
            break;
    }
    EndLoop(loop);
}

void CmdRepeat()
{
    if (CommandWords[0][0] == '\0') {
        EngineErrorWord = 1;
        return;
    }
    char words[kLineBufferSize];
    // Running the body splits its own lines into the word area, so the REPEAT words are copied
    // here and their pointers are moved to the same offsets in the copy.
    std::memcpy(words, WordTextArea, sizeof words);
    const unsigned count = WordCount < kMaxRepeatWords ? WordCount : kMaxRepeatWords;
    const char* lineWords[kMaxRepeatWords];
    for (unsigned i = 0; i < count; ++i)
        lineWords[i] = words + (CommandWords[i] - WordTextArea);
    LoopBlock loop;
    BeginLoop(loop);
    for (unsigned i = 1; i < count; ++i)
        loop.frame.args[i] = lineWords[i];
    // With the words "a b c" there are three passes. %0 is a, b and c in turn, while %1 and %2
    // stay b and c.
    for (unsigned pass = 0; pass < count && MacroBreakFlag == 0; ++pass) {
        loop.frame.args[0] = lineWords[pass];
        RunLoopPass(loop);
        EngineErrorWord = 0;
    }
    EndLoop(loop);
}
