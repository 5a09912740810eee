/*
 * Each dialog here answers at once and shows nothing: the ones that return an answer give IDCANCEL
 * with their output emptied.
 */
#include "shell/data_dialogs.h"

#include "engine/handover.h"
#include "engine/task.h"
#include "shell/message_boxes.h"

int FindDialog(TVDWindow&, std::string& text) {
  text.clear();
  return IDCANCEL;
}

// Keeps the low half of the first request word and sets the high half to 0xFFFF.
void ModuleDialog(QWidget*) { UiRequestArgs.a1 = (UiRequestArgs.a1 & 0xFFFF) | 0xFFFF0000u; }

void HistSymExtDialog(QWidget*) {
  // The engine hands over its entries one resume at a time.
  uintptr_t count = UiRequestArgs.a2;
  for (uintptr_t i = 0; i < count; ++i) ResumeDebuggerTask();
  // A zero buffer word means no text was chosen.
  UiRequestArgs.a3 = 0;
}

void TOptDlg(QWidget*) {}

int CodeLineDialog(QWidget*) { return IDCANCEL; }

int InsWatchString(QWidget*, int, char* result) {
  result[0] = 0;
  return IDCANCEL;
}

int MemAdrDialog(TMemoryWindow&) { return IDCANCEL; }

int MemEnterDialog(TMemoryWindow&) { return IDCANCEL; }
