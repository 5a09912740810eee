/*
 * Finds and replaces sections of the project text by its header lines. NextLineStart and
 * NextHeader step through the std::string by index, HeaderNameEnd decides whether a line is a
 * header, FindLayoutSection returns the span of the first header with the wanted name, and
 * ReplaceLayoutSection rewrites that span or inserts it before "%END".
 */
#include "shell/layout_sections.h"

#include <cstring>

#include "shell/project_file.h"

const char* const LayoutSectionNames[10] = {"%SYS", "%USR1", "%USR2", "%USR3", "%BRK",
                                            "%OPT", "%DIR",  "%PRJ",  "%TRC",  "%END"};

// Works on a C string, so it stops at the first NUL, unlike NextLineStart below.
const char* NextLayoutLine(const char* line)
{
    line += std::strcspn(line, "\r\n");
    if (*line == '\r')
        ++line;
    if (*line == '\n')
        ++line;
    return line;
}

namespace {

constexpr size_t npos = std::string::npos;

// Lowercase letters end the name, so a line such as "%sys" is not a header.
bool IsNameCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The end of the header's name when a header line starts at `at`, else npos.
size_t HeaderNameEnd(const std::string& text, size_t at)
{
    if (text.compare(at, 1, "%") != 0)
        return npos;
    size_t end = at + 1;
    while (end < text.size() && IsNameCharacter(text[end]))
        ++end;
    if (end == at + 1)
        return npos;
    // Anything after the name on its line, e.g. "%SYS x", makes the line a body line.
    if (end == text.size() || text[end] == '\r' || text[end] == '\n')
        return end;
    return npos;
}

// The text is the file's bytes: a NUL in a damaged file is one more byte
// of its line, not the end of the text as it is to NextLayoutLine.
size_t NextLineStart(const std::string& text, size_t at)
{
    size_t end = text.find_first_of("\r\n", at);
    if (end == npos)
        return text.size();
    if (text[end] == '\r')
        ++end;
    if (end < text.size() && text[end] == '\n')
        ++end;
    return end;
}

size_t NextHeader(const std::string& text, size_t at)
{
    for (; at < text.size(); at = NextLineStart(text, at))
        if (HeaderNameEnd(text, at) != npos)
            return at;
    return npos;
}

}   // namespace

SectionSpan FindLayoutSection(const std::string& text, uint16_t section)
{
    const char* name = LayoutSectionNames[section];
    size_t length = std::strlen(name);
    for (size_t at = NextHeader(text, 0); at != npos; at = NextHeader(text, NextLineStart(text, at))) {
        // The name must end where the header's name ends: for "%USR1" (length 5) a "%USR12" header
        // ends at 6 and is skipped.
        if (HeaderNameEnd(text, at) != at + length || text.compare(at, length, name) != 0)
            continue;
        size_t body = NextLineStart(text, at);
        return {at, body, NextHeader(text, body)};
    }
    return {npos, npos, npos};
}

bool ReplaceLayoutSection(std::string& text, uint16_t section, const std::string& body)
{
    SectionSpan span = FindLayoutSection(text, section);
    std::string header = std::string(LayoutSectionNames[section]) + "\r\n";
    if (span.header == npos) {
        SectionSpan end = FindLayoutSection(text, SectionEnd);
        if (end.header == npos)
            return false;
        text.insert(end.header, header + body);
        return true;
    }
    // The %END section, or a section with no header after it, is replaced up to the end of the
    // text.
    size_t oldEnd = (section == SectionEnd || span.end == npos) ? text.size() : span.end;
    text.replace(span.header, oldEnd - span.header, header + body);
    return true;
}
