// IF{ blocks with }ELSEIF{ and }ELSE{, the "}" that closes them, and BREAK.
// The lines of a branch run where they stand; a branch not taken is read
// and skipped.
#include "engine/interpreter.h"
#include "engine/macro.h"
#include "engine/strfuncs.h"
#include "program/evaluator.h"

namespace {

constexpr unsigned kElseIfLength = 8;   // "}ELSEIF{"

bool BeginsWith(const char* word, const char* keyword) { return KeywordPrefixLength(keyword, word) != 0; }

// Skips the lines of a branch not taken, up to the end of its IF. Returns
// true with the condition of an }ELSEIF{ whose turn it is in `condition`
// (the IF is then entered again with it).
bool SkipIfBranch(char* condition)
{
    unsigned level = 1;
    while (ReadBlockLine() != 0) {
        SplitLineWords();
        EngineErrorWord = 0;
        const char* word = CommandWords[0];
        if (word == nullptr)
            continue;
        if (level == 1 && BeginsWith(word, "}ELSE")) {
            if (IfBranchMark != IfDepth)
                continue;
            --IfBranchMark;
            if (BeginsWith(word, "}ELSEIF{")) {
                const char* text = word + kElseIfLength;
                while (*text == ' ' || *text == '\t')
                    ++text;
                StrCopyLen(condition, text, kLineBufferSize);
                --IfDepth;
                return true;
            }
            if (BeginsWith(word, "}ELSE{"))
                return false;
            continue;
        }
        if (IsBlockOpener(word))
            ++level;
        if (word[0] == '}' && --level == 0) {
            --IfDepth;
            IfBranchMark = IfDepth;
            return false;
        }
    }
    return false;
}

void EnterIf(const char* text)
{
    char condition[kLineBufferSize];
    StrCopyLen(condition, text);
    for (;;) {
        if (condition[0] == '\0') {
            EngineErrorWord = 1;
            return;
        }
        const char* cursor = condition;
        const std::uint32_t value = EvalCommandExpression(&cursor);
        if (EngineErrorWord != 0)
            return;
        ++IfDepth;
        IfBranchMark = IfDepth;
        if ((value & 0xFFFF) != 0)
            return;   // the low 16 bits decide
        if (!SkipIfBranch(condition))
            return;
    }
}

}   // namespace

void CmdIf() { EnterIf(CommandWords[0]); }

void CmdElse()
{
    if (WordCount != 1 || IfDepth == 0 || IfBranchMark != IfDepth) {
        EngineErrorWord = 1;
        return;
    }
    --IfBranchMark;
    char unused[kLineBufferSize];
    SkipIfBranch(unused);
}

void CmdElseIf() { CmdElse(); }

void EndIfBlock()
{
    if (IfDepth == 0) {
        EngineErrorWord = 1;
        return;
    }
    --IfDepth;
    IfBranchMark = IfDepth;
    if (WordCount > 1)
        EngineErrorWord = 1;
}

void CmdBreak()
{
    if (MacroNestingDepth > 0)
        MacroBreakFlag = 1;
}
