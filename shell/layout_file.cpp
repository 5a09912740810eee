/*
 * Reads the project file into a string, dropping the ^Z bytes at its end, and writes a text back
 * with one ^Z added after it.
 */
#include "shell/layout_file.h"

#include <cstdio>

#include "platform/system/file_replace.h"

bool ReadLayoutFile(const char* name, std::string& text)
{
    FILE* file = std::fopen(name, "rb");
    if (!file)
        return false;
    text.clear();
    char block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0)
        text.append(block, n);
    bool read = !std::ferror(file);
    std::fclose(file);
    // Every trailing ^Z is dropped, not only the one the writer adds.
    while (!text.empty() && text.back() == '\x1A')
        text.pop_back();
    return read;
}

bool WriteLayoutFile(const char* name, const std::string& text) { return ReplaceFileContents(name, text + '\x1A'); }
