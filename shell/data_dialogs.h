// The modal dialogs that the text windows and the engine's requests open.
// Until the dialogs are built each one ends as its Cancel would: the caller
// and the engine go on as after a cancelled dialog.
#pragma once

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
class TMemoryWindow;
// Memory address (103): on OK the memory window shows the address parsed
// from the text, with the items per line given.
int MemAdrDialog(TMemoryWindow& window);
// Memory data entry (104): writes the data at the address through the
// memory window; stays open for the next field until Cancel.
int MemEnterDialog(TMemoryWindow& window);
