// The configuration file's lines through a 1024-byte window.
#include <cstring>

#include "engine/strfuncs.h"
#include "target/config_internal.h"

namespace {

constexpr char kEndOfFile = 0x1A;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Blanks, tabs and the Shift-JIS full-width space before a line's text.
int SkipLeadingBlanks(const char* text, int at, int end)
{
    for (;;) {
        if (at < end && (text[at] == ' ' || text[at] == '\t'))
            ++at;
        else if (at + 1 < end && static_cast<uint8_t>(text[at]) == 0x81 && static_cast<uint8_t>(text[at + 1]) == 0x40)
            at += 2;
        else
            return at;
    }
}

void CopyClipped(char* destination, const char* source, int length, int size)
{
    if (length > size - 1)
        length = size - 1;
    std::memcpy(destination, source, static_cast<std::size_t>(length));
    destination[length] = '\0';
}

}   // namespace

void ConfigLineReader::Refill()
{
    std::memmove(window_, window_ + start_, static_cast<std::size_t>(end_ - start_));
    end_ -= start_;
    start_ = 0;
    int wanted = kWindowSize - end_;
    int32_t got = FileRead(handle_, window_ + end_, static_cast<uint32_t>(wanted));
    if (got > 0)
        end_ += got;
    if (got < wanted) {
        // A last line without CR LF is still a line; ^Z ends the file.
        std::memcpy(window_ + end_, "\r\n\x1A", 3);
        end_ += 3;
        ended_ = true;
    }
}

// 1 a line, 2 a line to pass over, 0 the end, -1 a line too long.
int ConfigLineReader::TakeLine()
{
    int text = SkipLeadingBlanks(window_, start_, end_);
    if (text < end_ && window_[text] == kEndOfFile)
        return 0;
    int lineEnd = text;
    while (lineEnd < end_ && !IsLineEnd(window_[lineEnd]))
        ++lineEnd;
    int next = lineEnd + 1;
    if (next < end_ && window_[lineEnd] == '\r' && window_[next] == '\n')
        ++next;
    CopyClipped(raw_, window_ + start_, lineEnd - start_, sizeof raw_);
    if (lineEnd == end_ || next - start_ > kMaxLine)
        return -1;
    CopyClipped(line_, window_ + text, lineEnd - text, sizeof line_);
    start_ = next;
    return line_[0] == '\0' || line_[0] == ';' ? 2 : 1;
}

int ConfigLineReader::Next(char*& line)
{
    for (;;) {
        if (!ended_ && end_ - start_ <= kMaxLine)
            Refill();
        if (start_ >= end_)
            return 0;
        int kind = TakeLine();
        if (kind != 2) {
            line = line_;
            return kind;
        }
    }
}
