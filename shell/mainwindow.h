// TMainWindow: the window class that shows the engine's text screen (the
// command window and the code windows). It turns keys, scroll-bar actions
// and focus into mailbox contents, resumes the engine, serves the requests
// the engine leaves, paints the cells the engine wrote and places the caret.
#pragma once

#include <cstdint>

#include "shell/vdwindow.h"

class YDC;
class TCODEWindow;
class TCMDWindow;

class TMainWindow : public TVDWindow {
 public:
  TMainWindow(QMdiArea* parent, const char* title);
  ~TMainWindow() override;

  uint16_t CaretColumnShown = 0xFFFF;
  uint16_t CaretRowShown = 0xFFFF;
  uint16_t CaretVisibleFlag = 0;
  uint16_t Sizing = 0;
  uint16_t PaintedOnce = 0;
  uint16_t ColourAttribute = 0;   // the attribute whose colours the DC has now

  bool IsCodeWindow() const { return Kind == KindCode || Kind == KindCode1; }
  int Pane() const { return IsCodeWindow() ? 1 : 0; }
  COLORREF Colour(int index) const { return Layout->colours[index]; }

  bool Find(CommandEvent& event) override;
  uint16_t MinClientHeight() const override;
  // Resumes the engine until it waits, serving its requests.
  virtual void ExecuteEngine();

  // Commands.
  void CmFind();
  void CmFindNext();
  bool CeFind() const;
  bool CeFindNext() const;

 protected:
  void EvCreate() override;
  void Paint(YDC& dc, bool erase, const QRect& rect) override;
  void EvSize(uint16_t sizeType, const QSize& size) override;
  void EvKeyDown(uint16_t key, uint16_t repeatCount, uint16_t flags) override;
  void EvKeyUp(uint16_t key, uint16_t repeatCount, uint16_t flags) override;
  void EvChar(uint16_t key, uint16_t repeatCount, uint16_t flags) override;
  void EvSetFocus() override;
  void EvKillFocus() override;
  void EvVScroll(uint16_t scrollCode, uint16_t thumbPos) override;
  void EvLButtonDown(uint16_t modKeys, const QPoint& point) override;
  void EvLButtonUp(uint16_t modKeys, const QPoint& point) override;
  void EvMDIActivate(bool active) override;

 private:
  bool SelectionRuns() const { return SelectionState & 0x0E; }
  void FillOutsideCells(YDC& dc, const QRect& rect);
};

extern TCMDWindow* CommandWindow;
extern TCODEWindow* CurrentCodeWindow;
extern TMainWindow* FocusedTextWindow;  // owns the caret; null when none

// Request service and painting, after every resume of the engine.
void HandleEngineRequest(TMainWindow& window);
void PaintDirtyPanes(TMainWindow& window);
void PaintDirtyPane(TMainWindow& window, int pane);
void ScrollEngineRegion(TMainWindow& window, YDC& dc, const struct UiRequestArgsRecord& args);
// Row and column ranges are half-open.
void PaintWindowRows(TMainWindow& window, YDC& dc, int firstColumn, int firstRow, int endColumn,
                     int endRow);
void PaintScreenRect(TMainWindow& window, YDC& dc, int firstColumn, int firstRow, int endColumn,
                     int endRow);
void DrawCellRun(TMainWindow& window, YDC& dc, int firstColumn, int endColumn, int windowRow,
                 uint8_t attribute, const char* text);
void PlaceEngineCaret(TMainWindow& window);
// Before another debugger window takes over, a running target is stopped:
// Esc goes to the engine until the run ends, for at most 10 s.
void WaitWhileTargetRuns();
void ShowEngineCaret(TMainWindow& window, bool show);
