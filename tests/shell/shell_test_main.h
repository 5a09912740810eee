// What the shell tests share: the one application object (Qt allows one per
// process) and the one frame with the real engine task behind it.
#pragma once

#include <QElapsedTimer>
#include <QRect>
#include <QString>
#include <Qt>
#include <cstdint>
#include <functional>
#include <string>

class QDialog;
class QImage;
class QWidget;
class TMDIApp;
class VD_Frame;
class TMainWindow;

// Created on first use under the offscreen platform; lives for the run.
TMDIApp& TestApplication();

// The frame, started on first use: the engine at its first key wait, the
// command and code windows created. Message boxes are answered by
// AnswerBoxes (OK unless a test sets another answer).
// The first call decides whether the frame starts from the default project
// file or from the one the working directory holds.
VD_Frame& TestFrame(bool defaultProjectFile = true);
// A new frame, made but with no events processed yet (for tests of the
// start itself, in a child process). It starts from the default project
// file unless told to keep the one the working directory holds.
VD_Frame* StartFrame(bool defaultProjectFile = true);
// The shipped default project file into the working directory.
void WriteDefaultProjectFile();
// The layout record of the window kind takes the rectangle, and the project
// file's %SYS section the records as they are now, so that a layout reload
// finds it there. WriteDefaultProjectFile() afterwards brings the default
// file back.
void SaveLayoutRecord(uint16_t kind, const QRect& rect);

// The last box shown and the answer the next boxes get.
struct BoxRecord {
    std::string text, title;
    unsigned style = 0;
    int count = 0;
};
extern BoxRecord LastBox;
extern int NextBoxAnswer;
// Boxes are recorded in LastBox and answered with NextBoxAnswer from now on.
void AnswerBoxes();

// Processes pending events for a moment.
void PumpEvents();
// One engine tick after the application's idle pass, as the timer runs it.
void RunTick();
// Engine ticks until the condition holds, for at most the time given;
// whether it held.
template <class Condition> bool TickUntil(int milliseconds, Condition condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        RunTick();
    }
    return true;
}
// Lets the engine finish what earlier tests left it (deferred requests,
// ticks, boxes, a pending error), so that a test counts only its own boxes.
void SettleEngine();

// While one lives the code window's own engine-tick timer is stopped, so
// that only the ticks a test runs count: a pump would deliver the timer
// whenever its period had passed, on a loaded machine too.
struct EngineTimerHold {
    EngineTimerHold();
    ~EngineTimerHold();
};

// The set-up and the body in a child process of its own, for tests that
// change much of the one engine's state; the test fails when the body did.
void ExpectPassesInAChild(void (*setUp)(), void (*body)());

// A key press and release as the window system sends them.
void SendKey(QWidget* window, int qtKey, const QString& text, Qt::KeyboardModifiers modifiers);
void TypeText(QWidget* window, const char* text);

// The dialogs opened while one lives are answered by its hook in place of
// the user (DialogTestHook).
struct DialogAnswer {
    explicit DialogAnswer(std::function<void(QDialog&)> hook);
    ~DialogAnswer();
};

// The frame's picture once the resize and the ticks have been painted,
// kept under the name in build/screenshots.
QImage SettledPicture(QWidget& frame, const char* name);

// A program the load tests' fixtures build, by its file name in the build's
// tests/load folder.
std::string LoadTestProgram(const char* file);
// While one lives, programs load and unwind as make run has them (-XG). It
// starts the frame, whose first start would set the tool chain back.
struct GccToolchainScope {
    GccToolchainScope();
    ~GccToolchainScope();
    uint16_t Saved = 0;
};

// A text-screen row as text, trailing blanks and NULs cut.
std::string ScreenRowText(int row);
// The scroll-back's bytes written since the mark (a point of the ring).
std::string ScrollBackTextSince(const uint8_t* mark);
// Whether the paint left anything but background in a cell of the window.
bool CellHasInk(TMainWindow& window, int column, int windowRow);
