// The sections of the project file's text, whose lines end in CR LF (as
// written), LF or CR (as an editor may leave them). A section header is a line of
// its own that starts with '%' and a name of capitals and digits; a body
// runs from the line after its header to the next header line, so that a
// section the debugger does not know ends the one before it and stays as
// it is when another section is rewritten.
#pragma once

#include <cstdint>
#include <string>

// Past the line at `line` and its end (CR LF, LF or CR), at the NUL of
// the text when it has no end. Every reader of the file's lines steps so.
const char* NextLayoutLine(const char* line);

// "%SYS" .. "%END", indexed by LayoutSection.
extern const char* const LayoutSectionNames[10];

struct SectionSpan {
    size_t header;   // where the header line starts; npos when absent
    size_t body;     // the first character after the header line
    size_t end;      // where the next header line starts; npos when none follows
};

// The first header line of the section.
SectionSpan FindLayoutSection(const std::string& text, uint16_t section);

// Replaces the body of the section with `body` (the %END body runs to the
// end of the text); an absent section is inserted before "%END". False,
// and the text unchanged, when neither is there.
bool ReplaceLayoutSection(std::string& text, uint16_t section, const std::string& body);
