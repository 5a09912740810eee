// The modal dialogs that the text windows and the engine's requests open.
// Each answers IDOK or IDCANCEL; Cancel leaves the caller's state as it was.
#pragma once

#include <cstdint>
#include <string>

class QWidget;
class TVDWindow;

// String search (107): on OK the search text and the window's find flags.
int FindDialog(TVDWindow& window, std::string& text);
// Module list (105, request 2): the selected index into the high half of
// the first request word, 0xFFFF when cancelled.
void ModuleDialog(QWidget* parent);
// Command history or symbol extension list (113, request 12): the engine is
// resumed once per entry; the chosen text goes back in its buffer, none
// (a null buffer word) when cancelled.
void HistSymExtDialog(QWidget* parent);
// State settings (108, request 18).
void TOptDlg(QWidget* parent);
// Line number or address (114): IDOK once the engine showed the code there.
int CodeLineDialog(QWidget* parent);
// Inspect (non-zero mode) or watch expression (115) into a 1024-byte
// result, emptied when cancelled.
int InsWatchString(QWidget* parent, int inspect, char* result);
// Jump to a trace frame (118): the box offers the frame number in the
// result; IDOK with the number typed there.
int HistFadrDialog(QWidget* parent, uint32_t* result);
// Breakpoint (116): IDOK once the engine set it.
int BreakPointDialog(QWidget* parent);
