// The memo file Memo.VD as the memo window's editor reads it (Shift-JIS,
// CR LF line ends), searched for its own first line forward and back, its
// caret moved with the WordStar keys, and saved as F3 saves it. A saved
// file read and saved again gives the same bytes: what the editor shows is
// what it keeps.
#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/lineeditor.h"
#include "fuzz/fuzz_application.h"
#include "fuzz/fuzz_engine.h"
#include "shell/memo_window.h"

namespace {

constexpr Qt::Key kWordStarKeys[] = {Qt::Key_X, Qt::Key_D, Qt::Key_C, Qt::Key_D, Qt::Key_R, Qt::Key_E, Qt::Key_S};

std::string ReadAll(const char* name)
{
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The input's first line, as much of it as the find text holds.
void TakeFindText(TEditMemo& editor, const uint8_t* data, size_t size)
{
    const uint8_t* end = std::find_if(data, data + size, [](uint8_t c) { return c == '\r' || c == '\n'; });
    const size_t length = std::min(static_cast<size_t>(end - data), sizeof editor.SearchText - 1);
    std::memcpy(editor.SearchText, data, length);
    editor.SearchText[length] = 0;
}

void Search(TEditMemo& editor)
{
    editor.SearchFlags = TEditMemo::kSearchForward | TEditMemo::kSearchMatchCase;
    editor.Search();
    editor.SearchFlags = TEditMemo::kSearchMatchCase;
    editor.Search();
}

void MoveCaret(TEditMemo& editor)
{
    for (Qt::Key key : kWordStarKeys) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
        QApplication::sendEvent(&editor, &press);
    }
}

void SaveOrAbort(TEditMemo& editor)
{
    if (!editor.Save())
        std::abort();
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartApplication();
    fuzz::WriteInput(kMemoFileName, data, size);
    static TEditMemo* const editor = new TEditMemo;
    editor->Read();
    TakeFindText(*editor, data, size);
    Search(*editor);
    MoveCaret(*editor);
    SaveOrAbort(*editor);
    const std::string saved = ReadAll(kMemoFileName);
    editor->Read();
    SaveOrAbort(*editor);
    if (ReadAll(kMemoFileName) != saved)
        std::abort();
    return 0;
}
