// The preprocessor's run: source lines read in 16 KB blocks, directives
// kept on a condition stack, one output line per source line.
#include "iowindow/store/io_preprocessor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/strfuncs.h"
#include "iowindow/store/io_def_error.h"
#include "iowindow/store/io_pp_internal.h"
#include "iowindow/store/io_temp_files.h"

namespace {

// Source bytes are read in blocks of this size. Lines hold at most 1023 bytes, and the condition
// stack has 116 levels.
constexpr uint32_t kInputSize = 16384;
constexpr uint32_t kLineSize = 1024;
constexpr int kStackSize = 116;

// Condition-stack bits of one level.
constexpr uint8_t kActive = 0x01;        // the branch's text is copied
constexpr uint8_t kDone = 0x02;          // a branch of the group was taken
constexpr uint8_t kUndecidable = 0x80;   // a condition failed: text and directives pass on

// The state of one run, shared by every function below. The input and line buffers survive between
// runs.
struct PreprocessorState {
    uint8_t* input = nullptr;
    uint32_t inputLeft = 0;
    uint32_t inputPosition = 0;
    char* line = nullptr;
    int32_t source = -1;
    int32_t output = -1;
    char outputPath[kIoTempPathSize] = "";
    uint16_t lineNumber = 0;   // of the line being processed
    bool failed = false;
};
PreprocessorState Pp;

struct ConditionStack {
    // Levels 0 and 1 both start active, and top starts at 1. For a group at the outermost level,
    // level 0 is therefore the "below" level that InactiveDirective reads.
    uint8_t level[kStackSize] = {kActive, kActive};
    int top = 1;
    // A level is live when it is active or undecidable, so text in an undecidable branch still
    // reaches the parser.
    bool Live(int at) const { return (level[at] & (kActive | kUndecidable)) != 0; }
    bool TopLive() const { return Live(top); }
};

void Fail(IoDefErrorCode code)
{
    // Only the first failure is recorded, together with its line number. Later failures only keep
    // the failed flag set.
    if (!Pp.failed)
        IoDefSetErrorAt(code, 0, Pp.lineNumber);
    Pp.failed = true;
}

void WriteLine(const char* prefix, const char* text)
{
    if (Pp.output < 0)
        return;
    FileWrite(Pp.output, prefix, static_cast<uint32_t>(std::strlen(prefix)));
    FileWrite(Pp.output, text, static_cast<uint32_t>(std::strlen(text)));
    FileWrite(Pp.output, "\r\n", 2);
}

enum class Byte { Some, End };

// The next source byte, or End; peeking leaves it unread.
Byte NextByte(uint8_t* byte, bool peek)
{
    // The buffer is refilled only once it is used up. End of file, a read error or no open source
    // all report End.
    if (Pp.inputLeft == 0) {
        int32_t got = Pp.source >= 0 ? FileRead(Pp.source, Pp.input, kInputSize) : -1;
        if (got <= 0)
            return Byte::End;
        Pp.inputLeft = static_cast<uint32_t>(got);
        Pp.inputPosition = 0;
    }
    *byte = Pp.input[Pp.inputPosition];
    if (!peek) {
        ++Pp.inputPosition;
        --Pp.inputLeft;
    }
    return Byte::Some;
}

constexpr int kEndOfInput = -1, kLineOverflow = -2;

// One source line into the line buffer. CR, LF and CR LF end a line; a
// last line without an end is kept; 0x1A ends the input.
int PpReadLine()
{
    int length = 0;
    uint8_t byte = 0;
    for (;;) {
        // Peeking first leaves the end of input, or a 0x1A byte, unread, so the next call reports
        // kEndOfInput. Example: "ab\r\ncd" gives 2, then 2, then end.
        if (NextByte(&byte, true) == Byte::End)
            return length > 0 ? length : kEndOfInput;
        if (byte == 0x1A)
            return length > 0 ? length : kEndOfInput;
        NextByte(&byte, false);
        if (byte == '\r' || byte == '\n') {
            uint8_t after = 0;
            // CR followed by LF counts as one line end. "a\n\rb" gives "a", an empty line, then
            // "b".
            if (byte == '\r' && NextByte(&after, true) == Byte::Some && after == '\n')
                NextByte(&after, false);
            Pp.line[length] = '\0';
            return length;
        }
        // A line of 1023 bytes still fits; reading a 1024th byte gives kLineOverflow.
        if (length >= static_cast<int>(kLineSize) - 1)
            return kLineOverflow;
        Pp.line[length++] = static_cast<char>(byte);
        Pp.line[length] = '\0';
    }
}

// An undecidable #if or #elif line with the defined names of its operand
// replaced by their values, so that the parser shows the line it rejects.
void PpSubstituteNames(const char* line, const char* operand, char* out, std::size_t size)
{
    std::size_t used = 0;
    auto put = [&](const char* text, std::size_t length) {
        length = std::min(length, size - 1 - used);
        std::memcpy(out + used, text, length);
        used += length;
    };
    put(line, static_cast<std::size_t>(operand - line));
    const char* comment = PpCommentStart(operand);
    const char* p = operand;
    while (p < comment) {
        char upper = static_cast<char>(*p >= 'a' && *p <= 'z' ? *p - 32 : *p);
        // Only a letter or an underscore starts a name. Every other byte is copied one at a time.
        if (!((upper >= 'A' && upper <= 'Z') || upper == '_')) {
            put(p++, 1);
            continue;
        }
        const char* start = p;
        while (p < comment && !PpEndsName(*p))
            ++p;
        char name[kLineSize];
        std::size_t length = static_cast<std::size_t>(p - start);
        std::memcpy(name, start, length);
        name[length] = '\0';
        int32_t value = 0;
        if (PpLookupSymbol(name, &value)) {
            char number[16];
            int n = std::snprintf(number, sizeof number, "%d", static_cast<int16_t>(value));
            put(number, static_cast<std::size_t>(n));
        } else {
            put(start, length);
        }
    }
    put(comment, std::strlen(comment));
    out[used] = '\0';
}

// A directive that was acted on is kept as a comment line, so the parser does not act on it again.
void WriteProcessed(const char* line) { WriteLine("// ", line); }

// A leading "@#" is written as "#". Such a line reaches the parser as a "#" line, yet it was never
// treated as a directive, because its first byte was "@".
void WritePassedOn(const char* line) { WriteLine("", line[0] == '@' && line[1] == '#' ? line + 1 : line); }

void WriteUndecidable(const char* line, const char* operand)
{
    char substituted[kLineSize * 2];
    PpSubstituteNames(line, operand, substituted, sizeof substituted);
    WriteLine("", substituted);
}

// The operand's text up to its comment, as a string of its own.
void CopyUpTo(const char* from, const char* end, char* out)
{
    std::size_t length = static_cast<std::size_t>(end - from);
    std::memcpy(out, from, length);
    out[length] = '\0';
}

struct Evaluated {
    uint32_t value;
    bool failed;
};

// The expression is cut at its comment. The error flag is cleared before evaluation and read after
// it.
Evaluated EvaluateOperand(const char* operand)
{
    char expression[kLineSize];
    CopyUpTo(operand, PpCommentStart(operand), expression);
    PpErrorFlag = 0;
    uint32_t value = static_cast<uint32_t>(PpEvalText(expression));
    return {value, PpErrorFlag != 0};
}

// The name runs up to a blank or a comment start. It counts as defined whenever it is in the
// table, even with the value 0.
bool NameDefined(const char* operand)
{
    char name[kLineSize];
    const char* end = operand;
    while (*end && !PpIsBlank(*end) && std::strncmp(end, "/*", 2) != 0 && std::strncmp(end, "//", 2) != 0)
        ++end;
    CopyUpTo(operand, end, name);
    int32_t value = 0;
    return PpLookupSymbol(name, &value);
}

bool Push(ConditionStack& stack, uint8_t bits)
{
    // With levels 0 and 1 reserved, at most 114 nested groups fit.
    if (stack.top + 1 >= kStackSize) {
        Fail(IoDefErrorCode::NestingTooDeep);
        return false;
    }
    stack.level[++stack.top] = bits;
    return true;
}

void Pop(ConditionStack& stack)
{
    if (stack.top > 1)
        --stack.top;
}

enum class Directive { If, Ifdef, Ifndef, Elif, Else, Endif, Define, Unknown };

Directive DirectiveOf(const char* word, std::size_t length)
{
    static const struct {
        const char* word;
        Directive directive;
    } kWords[] = {{"if", Directive::If},        {"ifdef", Directive::Ifdef}, {"ifndef", Directive::Ifndef},
                  {"elif", Directive::Elif},    {"else", Directive::Else},   {"endif", Directive::Endif},
                  {"define", Directive::Define}};
    for (const auto& row : kWords)
        if (std::strlen(row.word) == length && std::strncmp(row.word, word, length) == 0)
            return row.directive;
    return Directive::Unknown;
}

// An #if's byte: active when true, undecidable when it failed; the line
// written after it.
void DecideIf(ConditionStack& stack, const char* line, const char* operand, bool replaceTop)
{
    Evaluated e = EvaluateOperand(operand);
    // A failed condition sets kUndecidable, and its value bit may be set alongside it.
    uint8_t bits = static_cast<uint8_t>((e.value ? kActive : 0) | (e.failed ? kUndecidable : 0));
    if (replaceTop)
        stack.level[stack.top] = bits;
    else if (!Push(stack, bits))
        return;
    e.failed ? WriteUndecidable(line, operand) : WriteProcessed(line);
}

void DefineFromOperand(const char* operand)
{
    if (!PpDefineText(operand))
        Pp.failed = true;   // PpDefineText recorded why
}

// Called when the current level is live.
void LiveDirective(ConditionStack& stack, Directive directive, const char* line, const char* operand)
{
    uint8_t& top = stack.level[stack.top];
    bool undecidable = (top & kUndecidable) != 0;
    switch (directive) {
    case Directive::If:
        return DecideIf(stack, line, operand, false);
    case Directive::Ifdef:
    case Directive::Ifndef:
        if (Push(stack, NameDefined(operand) == (directive == Directive::Ifdef) ? kActive : 0))
            WriteProcessed(line);
        return;
    case Directive::Elif: {
        // An #elif reached in a live branch follows a branch that was taken, so this branch is
        // marked done and dead. The condition is still evaluated, so that a failure makes the
        // branch undecidable and its text is passed on.
        Evaluated e = EvaluateOperand(operand);
        top = static_cast<uint8_t>(kDone | (e.failed ? kUndecidable : 0));
        e.failed ? WriteUndecidable(line, operand) : WriteProcessed(line);
        return;
    }
    case Directive::Else:
        // kUndecidable is kept, so after an undecidable #if both branches reach the parser.
        top &= static_cast<uint8_t>(~kActive);
        break;
    case Directive::Endif:
        Pop(stack);
        break;
    case Directive::Define:
        DefineFromOperand(operand);
        undecidable = (stack.level[stack.top] & kUndecidable) != 0;
        break;
    case Directive::Unknown:
        return WritePassedOn(line);
    }
    // In an undecidable group the directive itself is written as text, so the parser can see it.
    undecidable ? WritePassedOn(line) : WriteProcessed(line);
}

// Called when the current level is dead.
void InactiveDirective(ConditionStack& stack, Directive directive, const char* line, const char* operand)
{
    uint8_t& top = stack.level[stack.top];
    const uint8_t below = stack.level[stack.top - 1];
    bool announce = false;   // an #else or #elif that opens a branch of a live group
    switch (directive) {
    case Directive::If:
    case Directive::Ifdef:
    case Directive::Ifndef:
        // A nested #if in a dead branch pushes a dead level without evaluating its condition, so
        // its #endif pairs up correctly.
        if (!Push(stack, 0))
            return;
        break;
    case Directive::Elif:
        if (top & kDone)
            break;
        // The condition is evaluated only when the enclosing level is active. Otherwise the branch
        // stays dead.
        if (below & kActive)
            return DecideIf(stack, line, operand, true);
        top = 0;
        announce = stack.Live(stack.top - 1);
        break;
    case Directive::Else:
        if (top & kDone)
            break;
        announce = stack.Live(stack.top - 1);
        // The branch takes the enclosing level's state, and an undecidable enclosing level makes
        // it active. Example: for "#if 0 … #else" at the outermost level, below is kActive, so the
        // #else text is copied.
        top = (below & kUndecidable) ? kActive : static_cast<uint8_t>(below & ~kUndecidable);
        break;
    case Directive::Endif:
        Pop(stack);
        break;
    case Directive::Define:
    case Directive::Unknown:
        break;
    }
    // A dead line becomes an empty output line. The directive is kept as a comment when the level
    // is now live or when it opens a branch of a live group.
    WriteLine(stack.TopLive() || announce ? "// " : "", stack.TopLive() || announce ? line : "");
}

void ProcessLine(ConditionStack& stack, char* line)
{
    const char* p = PpSkipBlanks(line);
    if (*p != '#') {
        stack.TopLive() ? WritePassedOn(line) : WriteLine("", "");
        return;
    }
    const char* word = PpSkipBlanks(p + 1);
    const char* wordEnd = word;
    while (*wordEnd && !PpIsBlank(*wordEnd))
        ++wordEnd;
    // Exactly one byte after the word is skipped; the evaluator skips any further blanks itself.
    const char* operand = *wordEnd ? wordEnd + 1 : wordEnd;
    Directive directive = DirectiveOf(word, static_cast<std::size_t>(wordEnd - word));
    if (stack.TopLive())
        LiveDirective(stack, directive, line, operand);
    else
        InactiveDirective(stack, directive, line, operand);
}

void PreprocessIoFile()
{
    // The stack is local, so every run starts from its initial levels. An #if still open at the
    // end of input is not reported.
    ConditionStack stack;
    Pp.lineNumber = 0;
    while (!Pp.failed) {
        int length = PpReadLine();
        if (length == kEndOfInput)
            break;
        ++Pp.lineNumber;
        if (length == kLineOverflow) {
            Fail(IoDefErrorCode::LineTooLong);
            break;
        }
        ProcessLine(stack, Pp.line);
    }
}

}   // namespace

// Returns a pointer to the terminating '\0' when there is no comment.
const char* PpCommentStart(const char* text)
{
    const char* p = text;
    while (*p && !(p[0] == '/' && (p[1] == '*' || p[1] == '/')))
        ++p;
    return p;
}

int32_t OpenPreprocessorFiles(const char* directory, const char* fileName)
{
    if (!Pp.input)
        Pp.input = static_cast<uint8_t*>(AllocMem(kInputSize));
    if (!Pp.line)
        Pp.line = static_cast<char*>(AllocMem(kLineSize));
    // The symbols are reset here, so LoadWork's chip definition must come after this call.
    PpResetSymbols();
    Pp.failed = false;
    Pp.lineNumber = 0;
    Pp.inputLeft = 0;
    if (!Pp.input || !Pp.line) {
        IoDefSetErrorAt(IoDefErrorCode::StoreFull, 0, 0);
        return -1;
    }
    ClosePreprocessorOutput();
    IoTempStatus status = IoTempPath("ifdef$.$$$", Pp.outputPath);
    if (status != IoTempStatus::Ok) {
        IoDefSetErrorAt(status == IoTempStatus::TooLong ? IoDefErrorCode::TempPathTooLong : IoDefErrorCode::FileMissing,
                        0, 0);
        return -1;
    }
    Pp.output = IoTempCreate(Pp.outputPath);
    char source[512];
    // A joined path of 512 bytes or more is refused and reported as FileMissing.
    int length = std::snprintf(source, sizeof source, "%s%s", directory, fileName);
    bool fits = length > 0 && static_cast<std::size_t>(length) < sizeof source;
    Pp.source = Pp.output >= 0 && fits ? FileOpen(source, kFileRead) : -1;
    if (Pp.source < 0) {
        ClosePreprocessorOutput();
        // When the source cannot be opened, the temporary output file is closed and deleted, so
        // none is left behind.
        FileDelete(Pp.outputPath);
        IoDefSetErrorAt(IoDefErrorCode::FileMissing, 0, 0);
        return -1;
    }
    return Pp.output;
}

bool PpDefineText(const char* text)
{
    const char* name = PpSkipBlanks(text);
    const char* nameEnd = name;
    while (*nameEnd && !PpIsBlank(*nameEnd))
        ++nameEnd;
    // Text with no name defines nothing and succeeds.
    if (nameEnd == name)
        return true;
    uint32_t value = 0;
    if (*nameEnd) {
        const char* valueText = PpSkipBlanks(nameEnd + 1);
        // A name alone, or a name followed only by a comment, gets the value 0.
        if (PpCommentStart(valueText) != valueText) {
            Evaluated e = EvaluateOperand(valueText);
            if (e.failed) {
                IoDefSetErrorAt(IoDefErrorCode::BadDefine, 0, Pp.lineNumber);
                return false;
            }
            value = e.value;
        }
    }
    if (!PpAddSymbol(name, static_cast<uint32_t>(nameEnd - name), static_cast<int32_t>(value))) {
        // The marker is written into the output, so it appears in the text the parser reads.
        WriteLine("", "Symbol Area Full");
        IoDefSetErrorAt(IoDefErrorCode::SymbolAreaFull, 0, Pp.lineNumber);
        return false;
    }
    return true;
}

bool RunPreprocessor()
{
    PreprocessIoFile();
    FileClose(Pp.source);
    Pp.source = -1;
    // The output is rewound so the parser reads it from the start. It stays open even when the run
    // failed.
    FileSeek(Pp.output, 0, 0);
    return !Pp.failed;
}

int32_t PreprocessorOutput() { return Pp.output; }

const char* PreprocessorOutputPath() { return Pp.outputPath; }

void ClosePreprocessorOutput()
{
    if (Pp.output >= 0)
        FileClose(Pp.output);
    // The handle is set to -1, so a second close does nothing.
    Pp.output = -1;
}
