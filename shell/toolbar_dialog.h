// The tool-bar dialog: the tool bar composed from the buttons on offer.
#pragma once

#include <cstdint>

class QWidget;

// The buttons the dialog offers, in the order it lists them: -1 the
// separator, ended by -2.
extern const int32_t ToolbarCommandTable[];
// The tool bar holds at most this many buttons and separators.
constexpr int kToolbarItemLimit = 63;

// Runs the dialog over the parent; on OK ToolbarLayout holds the new bar.
// IDOK or IDCANCEL.
int TCustomDialog(QWidget* parent);
