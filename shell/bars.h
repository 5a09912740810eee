// The tool bar and the window bar of the frame. Each button sends its
// command id to the frame (which routes it like a menu command), shows the
// id's bitmap, and is enabled by the command-enable pass: when the bar
// shows and at each of the application's idle passes, every button asks
// the frame whether its command is enabled.
#pragma once

#include <cstdint>

class QToolBar;
class QWidget;

// The tool bar's command ids in order, -1 a separator, ended by -2; empty
// until the project file's "Tool Bar" key fills it.
constexpr int kToolbarLayoutSize = 64;
extern int32_t ToolbarLayout[kToolbarLayoutSize];
extern const int32_t DefaultToolbarLayout[];   // the tool-bar dialog's Reset, ended by -2

constexpr int kToolBarId = 32041, kWindowBarId = 32042, kStatusBarId = 32040;

QToolBar* BuildToolBar(QWidget* frame, bool vertical);
QToolBar* BuildWindowBar(QWidget* frame, bool vertical);
// Removes every button of the tool bar and fills it again from ToolbarLayout
// (after the tool-bar dialog).
void RebuildToolBar(QToolBar* bar);
// The command-enable pass over the bar's buttons.
void UpdateBarButtons(QToolBar* bar);
