// The tool bar and the window bar of the frame. Their buttons come with the
// bars' own issue; until then both bars are built empty, so that showing,
// hiding and placing them already work.
#pragma once

class QToolBar;
class QWidget;

constexpr int kToolBarId = 32041, kWindowBarId = 32042, kStatusBarId = 32040;

QToolBar* BuildToolBar(QWidget* frame, bool vertical);
QToolBar* BuildWindowBar(QWidget* frame, bool vertical);
