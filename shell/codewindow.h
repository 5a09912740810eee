// TCODEWindow: a code window, which shows the engine's code pane; the first
// one (kind 12) also carries the engine tick.
#pragma once

#include "shell/mainwindow.h"

class TCODEWindow : public TMainWindow {
 public:
  TCODEWindow(QMdiArea* parent, const char* title);

  uint16_t TimerRunning = 0;
  uint16_t FixMode = 0;
  TCODEWindow* Twin = nullptr;

  bool Find(CommandEvent& event) override;
  void ExecuteEngine() override;
  // Makes this window the one the engine draws the code pane into.
  void MakeCurrent();
  // The caption from the code pane's title (CodePaneTitlePtr, then cleared).
  using TMainWindow::SetCaption;
  void SetCaption();

  const char* Title = nullptr;  // the last code-pane title handed over

 protected:
  void EvSetFocus() override;
  void EvTimer(int timerId) override;
  void EvDestroy() override;
};

// The engine tick: timer 1 of the first code window, every 55 ms.
constexpr int kEngineTickTimerId = 1;
constexpr int kEngineTickMilliseconds = 55;
