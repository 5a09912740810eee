// The back-trace window's jump: the frame's source line, or its address in
// disassembly. The location column is "file:line : address " or blanks and
// ": address "; the file name may hold blanks and a drive letter, so it is
// found from the fixed fields after it.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "engine/code_events.h"
#include "engine/codepane.h"
#include "program/evaluator.h"
#include "program/source_files.h"

namespace {

constexpr std::size_t kLocationColumn = 1;   // after the frame mark
constexpr std::size_t kAddressColon = 19;    // ':' before the address without a file
constexpr std::size_t kAddressDigits = 8;

bool IsHexDigits(const char* text, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// The file and line of a location column, from the " : XXXXXXXX" after the
// line number; false when the column has no file.
bool ParseFileLocation(const char* line, char* file, std::size_t size, uint32_t* number)
{
    const std::size_t length = std::strlen(line);
    if (length <= kLocationColumn + 1 || line[kLocationColumn] == ' ')
        return false;
    for (std::size_t p = kLocationColumn + 1; p + 3 + kAddressDigits <= length; ++p) {
        if (std::strncmp(line + p, " : ", 3) != 0 || !IsHexDigits(line + p + 3, kAddressDigits))
            continue;
        std::size_t q = p;   // back over the line number and its padding to its ':'
        while (q > kLocationColumn && (std::isdigit(static_cast<unsigned char>(line[q - 1])) || line[q - 1] == ' '))
            --q;
        if (q <= kLocationColumn + 1 || line[q - 1] != ':')
            continue;
        std::size_t end = q - 1;
        while (end > kLocationColumn && line[end - 1] == ' ')
            --end;
        const std::size_t n = std::min(end - kLocationColumn, size - 1);
        std::memcpy(file, line + kLocationColumn, n);
        file[n] = 0;
        *number = static_cast<uint32_t>(std::strtoul(line + q, nullptr, 10));
        return *number != 0;
    }
    return false;
}

void ShowFileLineAThirdDown(const char* file, uint32_t number)
{
    const uint32_t third =
        static_cast<uint32_t>(ScreenRegions[kRegionCode].bottomRow - ScreenRegions[kRegionCode].topRow) / 3;
    const uint32_t first = number > third ? number - third : 1;
    InCodeRegion([&] {
        UnmarkCodeCursorRow();
        CodePaneHorizontalOffset = 0;
        ShowSourceFileInPane(file, first);
        CodePane.cursorRow = static_cast<uint16_t>(ScreenRegions[kRegionCode].topRow + (number - first));
        CodePane.cursorColumn = kTextStartColumn;
        CodePane.textColumn = kTextStartColumn;
        RemarkCodeCursorRow();
    });
}

}   // namespace

void ShowBacktraceLine(const char* line)
{
    char file[kDirectorySize];
    uint32_t number = 0;
    if (CodePane.paneMode == kPaneSource && ParseFileLocation(line, file, sizeof file, &number)) {
        ShowFileLineAThirdDown(file, number);
        return;
    }
    const std::size_t length = std::strlen(line);
    if (length <= kAddressColon + 2 || line[kAddressColon] != ':')
        return;
    char text[kFetchLineSize];
    const std::size_t n = std::min(length - kAddressColon, sizeof text - 1);
    std::memcpy(text, line + kAddressColon, n);
    text[n] = 0;
    text[0] = '0';
    text[1] = 'x';
    text[std::min(n, 2 + 1 + kAddressDigits)] = 0;   // the address field only
    const char* cursor = text;
    CodePaneAddress = EvalCommandExpression(&cursor);
    CodePane.cursorRow = 1;
    CodeDisplayMode = kDisplayDisasm;
    SetPaneMode(kPaneDisasm);
    DrawDisasm(0);
}
