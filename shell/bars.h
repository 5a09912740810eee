// The tool bar and the window bar of the frame. Their buttons come with the
// bars' own issue; until then both bars are built empty, so that showing,
// hiding and placing them already work.
#pragma once

#include <cstdint>

class QToolBar;
class QWidget;

// The tool bar's command ids in order, -1 a separator, ended by -2; empty
// until the project file's "Tool Bar" key fills it.
constexpr int kToolbarLayoutSize = 64;
extern int32_t ToolbarLayout[kToolbarLayoutSize];
extern const int32_t DefaultToolbarLayout[];  // the tool-bar dialog's Reset, ended by -2

constexpr int kToolBarId = 32041, kWindowBarId = 32042, kStatusBarId = 32040;

QToolBar* BuildToolBar(QWidget* frame, bool vertical);
QToolBar* BuildWindowBar(QWidget* frame, bool vertical);
// Removes the tool bar's buttons and fills it again from ToolbarLayout, as
// BuildToolBar does (after the tool-bar dialog's OK).
void RebuildToolBar(QToolBar* bar);
