// The shell's message boxes: owner, Shift-JIS text and title, and a style
// of buttons, icon and default button, as the frame and the text windows
// ask for them.
#pragma once

#include <cstdint>

class QWidget;

constexpr unsigned MB_OK = 0x0000;
constexpr unsigned MB_OKCANCEL = 0x0001;
constexpr unsigned MB_YESNO = 0x0004;
constexpr unsigned MB_ICONSTOP = 0x0010;
constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
constexpr unsigned MB_ICONINFORMATION = 0x0040;
constexpr unsigned MB_DEFBUTTON2 = 0x0100;
constexpr unsigned MB_TASKMODAL = 0x2000;

constexpr int IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7;

// The button chosen; 0 when the box could not be shown.
int ShowMessageBox(QWidget* owner, const char* text, const char* title, unsigned style);

// Answers the boxes instead of the user when set (window tests); it gets
// what the box would show.
using MessageBoxAnswer = int (*)(const char* text, const char* title, unsigned style);
extern MessageBoxAnswer MessageBoxAnswerHook;

// Where a box shows an engine text: after one leading line feed and any
// leading blanks.
const char* BoxTextStart(const char* text);
