// An array or structure printed on one line: captured whole, then printed
// as far as the line shows it, with a mark in the last columns when it
// was cut there.
#include <algorithm>

#include "engine/console.h"
#include "engine/textscreen.h"
#include "program/value_internal.h"

namespace {

constexpr char kCutMark[] = "...";
constexpr std::size_t kCutMarkLength = sizeof kCutMark - 1;

bool OuterValueCaptures = false;

// The columns the line still shows from the console's position; false
// for output collected into lines of their own, which has no edge.
bool ColumnsLeftOnLine(uint32_t* columns)
{
    if (LineCollectorMode)
        return false;
    if (ConsoleCapturePtr != nullptr) {
        const uint32_t kept = std::min<uint32_t>(kCaptureBufferSize, TextScreen.columns) - 1;
        *columns = ConsoleCaptureColumn < kept ? kept - ConsoleCaptureColumn : 0;
    } else {
        *columns = TextScreen.cursorColumn < TextScreen.rightEdge ? TextScreen.rightEdge - TextScreen.cursorColumn : 0;
    }
    return true;
}

// How many bytes of text fill at most n columns, a double-byte character
// kept whole.
std::size_t BytesInColumns(const char* text, std::size_t n)
{
    std::size_t i = 0;
    while (i < n && text[i]) {
        const std::size_t width = IsSjisLead(static_cast<uint8_t>(text[i])) && text[i + 1] ? 2 : 1;
        if (i + width > n)
            break;
        i += width;
    }
    return i;
}

}   // namespace

OneLineValue::OneLineValue()
{
    if (OuterValueCaptures || !ColumnsLeftOnLine(&columns_))
        return;
    active_ = true;
    outerCapture_ = ConsoleCapturePtr;
    outerColumn_ = ConsoleCaptureColumn;
    OuterValueCaptures = true;
    BeginConsoleCapture(text_);
}

OneLineValue::~OneLineValue() { EndCapture(); }

void OneLineValue::EndCapture()
{
    if (!active_)
        return;
    EndConsoleCapture();
    ConsoleCapturePtr = outerCapture_;
    ConsoleCaptureColumn = outerColumn_;
    OuterValueCaptures = false;
    active_ = false;
}

void OneLineValue::Print()
{
    if (!active_)
        return;
    const std::size_t length = ConsoleCaptureColumn;
    EndCapture();
    // A capture that filled its buffer may have stopped short of the end.
    if (length <= columns_ && length + 1 < kCaptureBufferSize) {
        ConPuts(text_);
        return;
    }
    text_[BytesInColumns(text_, columns_ > kCutMarkLength ? columns_ - kCutMarkLength : 0)] = '\0';
    ConPuts(text_);
    ConPuts(kCutMark);
}
