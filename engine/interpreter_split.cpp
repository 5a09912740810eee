// Splitting a command line into words. Words are separated by ',' only;
// quoted and bracket groups and names in double quotes keep their commas, and the trail byte of a
// Shift-JIS character is never taken for a separator.
#include "engine/interpreter.h"
#include "engine/textscreen.h"

namespace {

bool IsBlank(char c) { return c >= 1 && c <= ' '; }

// Copies bytes from *src into the word text at *dst. The area holds as many
// bytes as a line, so a copy never passes its end.
struct WordWriter {
    const char* src;
    char* dst;

    void Take() { *dst++ = *src++; }
    // A Shift-JIS character moves as a pair.
    void TakeChar()
    {
        const bool lead = IsSjisLead(static_cast<std::uint8_t>(*src)) && src[1] != '\0';
        Take();
        if (lead)
            Take();
    }
};

// Text in quotes up to and including its closing quote: a group in single
// quotes, or a name in double quotes as a file name is written. Without a
// closing quote nothing is copied and the quote is an ordinary character;
// the command that reads the word tells what is wrong with it. False then.
bool CopyQuoted(WordWriter& w, char quote)
{
    const char* p = w.src + 1;
    while (*p != '\0' && *p != quote)
        p += IsSjisLead(static_cast<std::uint8_t>(*p)) && p[1] != '\0' ? 2 : 1;
    if (*p != quote)
        return false;
    while (w.src <= p)
        w.Take();
    return true;
}

// A bracket group up to its matching ']'; false at a NUL.
bool CopyBracketGroup(WordWriter& w)
{
    unsigned depth = 0;
    do {
        if (*w.src == '\0')
            return false;
        if (*w.src == '[')
            ++depth;
        if (*w.src == ']')
            --depth;
        w.TakeChar();
    } while (depth > 0);
    return true;
}

// One word at w.src. Returns false on a malformed word.
bool CopyWord(WordWriter& w, bool firstWord)
{
    char* const start = w.dst;
    bool groupAllowed = true;
    while (*w.src != '\0' && *w.src != ',') {
        const char c = *w.src;
        if (c == '"' && CopyQuoted(w, '"'))
            continue;
        if (groupAllowed && c == '\'' && CopyQuoted(w, '\''))
            continue;   // another group may follow directly
        if ((groupAllowed || firstWord) && c == '[') {
            if (!CopyBracketGroup(w))
                return false;
            if (!firstWord) {
                // The group ends a later word: only ',' or the end may follow.
                while (IsBlank(*w.src))
                    ++w.src;
                if (*w.src != '\0' && *w.src != ',')
                    return false;
                break;
            }
            continue;
        }
        groupAllowed = false;
        w.TakeChar();
    }
    while (w.dst > start && static_cast<std::uint8_t>(w.dst[-1]) <= ' ')
        --w.dst;
    *w.dst++ = '\0';
    return true;
}

void SetWholeLineWord(const char* text)
{
    WordWriter w{text, WordTextArea};
    while (*w.src != '\0')
        w.Take();
    *w.dst = '\0';
    CommandWords[0] = WordTextArea;
    CommandWords[1] = nullptr;
    WordCount = 0;
}

}   // namespace

int SplitLineWords()
{
    const char* p = InputLine;
    while (IsBlank(*p))
        ++p;
    WordCount = 0;
    CommandWords[0] = nullptr;
    if (*p == '\0')
        return 1;   // a blank line has no word
    if (*p == '*' || (p[0] == ',' && p[1] == '\0')) {
        SetWholeLineWord(p);
        return 1;
    }
    WordWriter w{p, WordTextArea};
    unsigned count = 0;
    for (;;) {
        CommandWords[count] = w.dst;
        if (!CopyWord(w, count == 0))
            break;
        ++count;
        if (*w.src == '\0' || count == kMaxCommandWords) {
            WordCount = static_cast<std::uint8_t>(count);
            CommandWords[count] = nullptr;
            return 1;
        }
        ++w.src;   // the ','
        while (IsBlank(*w.src))
            ++w.src;
        if (*w.src == '\0')
            break;   // a ',' followed only by blanks
    }
    WordCount = 0;
    CommandWords[0] = nullptr;
    return 0;
}

void SplitCommandWords()
{
    if (SplitLineWords())
        return;
    EngineErrorWord = 1;
    CommandAbort(2);
}
