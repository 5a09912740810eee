// Shared by the configuration reader's files.
#pragma once

#include <cstdint>

// MAP lines taken so far in this reading; the first replaces the default.
extern uint16_t ConfigMapLinesSeen;

// The configuration file's lines: each call gives the next line that is
// neither blank nor a comment, NUL-terminated at its end. 0 at the file's
// end; -1 for a line too long to be read.
class ConfigLineReader {
public:
    static constexpr int kWindowSize = 1024;
    static constexpr int kMaxLine = 128;   // with its CR LF

    explicit ConfigLineReader(int32_t handle)
        : handle_(handle)
    {
    }
    int Next(char*& line);
    // The raw text of the line last given (or refused), up to its end, at
    // most kMaxLine bytes.
    const char* RawLine() const { return raw_; }

private:
    void Refill();
    int TakeLine();

    int32_t handle_;
    char window_[kWindowSize + 3];   // room for the CR LF ^Z after the last byte
    int start_ = 0;
    int end_ = 0;
    bool ended_ = false;
    char raw_[kMaxLine + 1] = "";
    char line_[kMaxLine + 1] = "";
};
