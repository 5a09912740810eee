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
struct UiRequestArgsRecord;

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
    // Screen rows [begin, end) to paint again from the text screen once the
    // engine waits: scrolls within one resume are drawn once, not per line.
    int DeferredRowBegin = 0;
    int DeferredRowEnd = 0;

    bool IsCodeWindow() const { return Kind == KindCode || Kind == KindCode1; }
    int Pane() const { return IsCodeWindow() ? 1 : 0; }

    bool Find(CommandEvent& event) override;
    int GetLine(int mode, uint32_t line, char* out) override;
    int ScrollLineUp() override;
    int ScrollLineDown() override;
    int GetLineText(int row) override;
    uint16_t MinClientHeight() const override;
    void SetFont(const LogFont& logFont) override;
    // Resumes the engine until it waits, serving its requests.
    virtual void ExecuteEngine();
    void EvKeyDown(uint16_t key, uint16_t repeatCount, uint16_t flags) override;

    // Commands.
    void CmFind();
    void CmFindNext();
    bool CeFind() const;
    bool CeFindNext() const;

protected:
    void EvCreate() override;
    void Paint(YDC& dc, bool erase, const QRect& rect) override;
    void EvSize(uint16_t sizeType, const QSize& size) override;
    void EvKeyUp(uint16_t key, uint16_t repeatCount, uint16_t flags) override;
    void EvChar(uint16_t key, uint16_t repeatCount, uint16_t flags) override;
    void EvSetFocus() override;
    void EvKillFocus() override;
    void EvVScroll(uint16_t scrollCode, uint16_t thumbPos) override;
    void EvLButtonDown(uint16_t modKeys, const QPoint& point) override;
    void EvLButtonUp(uint16_t modKeys, const QPoint& point) override;
    void EvMDIActivate(bool active) override;
    void EvDestroy() override;
    // Resumes the engine with one internal key code sent by this window.
    void SendInternalCode(uint16_t code);
    // Resumes the engine once for each control letter, as the keyboard's
    // Ctrl key with that letter: typed text never runs a Ctrl key function.
    void SendCtrlKeys(const char* letters);

private:
    bool SelectionRuns() const { return SelectionState & kSelectRunning; }
    int ScrollOneLine(uint16_t code);
    void FillOutsideCells(YDC& dc, const QRect& rect);
    void SwitchCursorMode();
    void CreateEngineCaret();
};

extern TCMDWindow* CommandWindow;
extern TCODEWindow* CurrentCodeWindow;
extern TMainWindow* FocusedTextWindow;   // owns the caret; null when none

// The engine redraws its screen (the code pane and the command area) for
// the windows' sizes as they are now.
void RedrawEngineScreen();
// The target runs, or a run or message of the engine is in progress: the
// commands that need a stopped target are off.
bool TargetRunningOrBusy();
bool TargetStopped();

// Whether ExecuteEngine may resume the engine now: not with an error
// pending (the tick shows it), not while a request is being served further
// up the stack.
bool EngineResumable();

// Request service and painting, after every resume of the engine.
void HandleEngineRequest(TMainWindow& window);
// The box of request 11: the engine's text in MessageBuffer.
void ShowEngineErrorBox();
void EngineFindRequest(TVDWindow& window);
void PaintDirtyPanes(TMainWindow& window);
void PaintDirtyPane(TMainWindow& window, int pane);
void ScrollEngineRegion(TMainWindow& window, const UiRequestArgsRecord& args);
// Paints what was left for later: the rows of scrolls, and while a command
// runs, every row written and the data windows' refresh since the last
// tick, in both panes' windows; at most once per tick until the engine
// waits for a key.
void PaintDeferredRows();
// The engine's refresh of the data windows, now or with the next paint.
void RefreshDataWindowsWhenDue();
// How many times the engine's writes were painted into a text window.
uint32_t TextScreenPaintCount();
// Row and column ranges are half-open.
void PaintWindowRows(TMainWindow& window, YDC& dc, int firstColumn, int firstRow, int endColumn, int endRow);
void PaintScreenRect(TMainWindow& window, YDC& dc, int firstColumn, int firstRow, int endColumn, int endRow);
void DrawCellRun(TMainWindow& window, YDC& dc, int firstColumn, int endColumn, int windowRow, uint8_t attribute,
                 const char* text);
// Window rows row0 .. row1 - 1 of the window's pane into the buffers,
// `width` cells a row; width 0: the full row, each one NUL-terminated after
// its last character above 0x20.
void CopyScreenRows(TMainWindow& window, uint8_t* text, uint8_t* attributes, int row0, int row1, int width);
void PlaceEngineCaret(TMainWindow& window);
void ShowEngineCaret(TMainWindow& window, bool show);
