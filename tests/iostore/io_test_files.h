// Definition files for the store's tests: written into a directory of the
// run, loaded as the simulated board's file (chip code 54).
#pragma once

#include <string>
#include <vector>

#include "iowindow/store/io_def_store.h"

// The directory the tests' definition files go to (made on first use).
const std::string& DefinitionDirectory();
// The text as the board's definition file.
void WriteDefinition(const std::string& text);
// The preprocessor's output of the file, line by line (CR LF cut).
std::vector<std::string> PreprocessedLines(const std::string& text, bool* ok = nullptr);
// The text loaded through the store; the visible line count.
uint16_t LoadDefinition(const std::string& text);

// The recorded error as "code extra line".
struct ErrorSeen {
    int code, extra, line;
    bool operator==(const ErrorSeen&) const = default;
};
ErrorSeen RecordedError();
std::string StoredText(IoStringRef ref);
