// TVDWindow: the base of every debugger window, a character-cell view with
// its window kind, its layout record, a fixed-pitch font with cell metrics,
// mouse selection with copy to the clipboard, text search over its lines and
// the common keyboard and system-menu handling; and the window manager
// functions that act on the windows by kind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/window_layout.h"
#include "shell/yfont.h"
#include "shell/ymdichild.h"

class QMdiArea;
class QMenu;
class YDC;

// Window kinds.
enum WindowKind : uint16_t {
    KindWatch = 0,
    KindMemory = 1,
    KindRegister = 2,
    KindStack = 3,
    KindLocal = 4,
    KindBacktrace = 5,
    KindBreak = 6,
    KindMemo = 7,
    KindHistory = 8,
    KindInspect = 9,
    KindIo = 10,
    KindCommand = 11,
    KindCode = 12,
    KindCode1 = 13,
};
constexpr int kDebugWindowCount = 14;

// Modifier-state bits of GetModifierState; 0x18 (Ctrl+Alt) also marks a key
// the base class has used up.
constexpr uint16_t kModShift = 0x01, kModAlt = 0x08, kModCtrl = 0x10, kModUsedUp = 0x18;

// Selection states.
constexpr uint16_t kSelectNone = 0, kSelectPressed = 1, kSelectRows = 2, kSelectBelow = 4, kSelectAbove = 8,
                   kSelectFinishing = 0x0A, kSelectPageCopy = 0x4002, kSelectJustActivated = 0x8000;
constexpr uint16_t kSelectRunning = 0x0E;       // mask: a selection runs
constexpr uint16_t kFinishSelection = 0x7FFF;   // the column of MouseSelect that ends it

// Line attributes that GetLine returns.
constexpr int kLineNormal = 7, kLineEnd = 0xFFFF;
// The size of the buffer a line is searched in.
constexpr int kFindLineSize = 1024;

class TVDWindow : public YMDIChild {
public:
    TVDWindow(QMdiArea* parent, const char* title, QWidget* clientWindow = nullptr);
    ~TVDWindow() override;

    uint16_t Kind = 0;
    WindowLayoutRecord* Layout = nullptr;
    YFont* Font = nullptr;
    TextMetric Metrics{};
    uint32_t SelectionStamp = 0;
    uint16_t SelectionState = 0;
    bool ActivatingPress = false;   // the button went down as it activated the window
    int32_t AnchorColumn = 0;
    int32_t AnchorRow = 0;
    uint16_t Columns = 1;
    uint16_t Rows = 1;
    uint16_t HeaderRows = 0;
    uint16_t ModifierState = 0;
    std::vector<uint8_t> OwnTextCells;   // freed at WM_DESTROY
    std::vector<uint8_t> OwnAttributeCells;
    uint16_t FindFlags = 1;         // bit 0 downward; bit 15 from the engine
    uint32_t PreviousHitLine = 0;   // hit line + 1, 0 none
    uint32_t HitLine = 0;
    uint16_t HitColumn = 0;
    uint16_t HitLength = 0;

    int CellWidth() const { return Metrics.tmAveCharWidth; }
    int CellHeight() const { return Metrics.tmHeight; }
    COLORREF Colour(int index) const { return Layout->colours[index]; }

    // Mode 0 binds the layout record, mode 1 and 2 re-place a window from it
    // on a layout reload.
    void SetupLayout(int mode);
    virtual void SetFont(const LogFont& logFont);
    void StoreLayoutRect();
    // The record's size made one the window can take: at least its smallest,
    // at most the screen's. A record from a file may hold any, and one
    // scaled to a small client one too small.
    void FitLayoutRecord();
    void InvalidateAll();
    // Rows and columns recomputed from the client size.
    void Recompute() { EvSize(kSizeRecompute, size()); }
    // Searches the window's lines; 1 when found (the hit is kept), else 0.
    int FindString(bool findNext, uint32_t startLine, uint32_t lineCount);
    void PaintRowBuffer(YDC& dc, const uint8_t* text, const uint8_t* attributes, int firstRow, int endRow,
                        int firstColumn, int endColumn, int stride, bool selected);
    // One step of a running mouse selection (mouse moves, the tick, page copy).
    void SelectionStep();
    void CmPageCopy();

    bool Find(CommandEvent& event) override;
    // The text of a line (at most kFindLineSize bytes) and its attribute; kLineEnd
    // past the end of the lines.
    virtual int GetLine(int mode, uint32_t line, char* out);
    // The find walks the window's lines, or the items behind them where some
    // are not shown (the I/O window's entries inside closed groups): true
    // when the start and count were turned into items, the start already
    // moved past the one shown on the start line; an item's text; the line
    // a hit item is shown on once it is brought into the view.
    virtual bool FindByItems(bool downward, uint32_t& start, uint32_t& count) { return false; }
    virtual int FindItemText(uint32_t item, char* out);
    virtual uint32_t ShowFoundItem(uint32_t item) { return item; }
    virtual void Redraw() { InvalidateAll(); }
    virtual int ScrollLineUp();
    virtual int ScrollLineDown();
    virtual void BeginSelection() { }
    virtual void EndSelection() { }
    // Fills the shared line buffers with a visible row; its length.
    virtual int GetLineText(int row) { return 0; }
    virtual void DrawLine(int row, YDC& dc);
    virtual void MouseSelect(int column, int row);
    virtual int CharClass(uint8_t c) const;
    virtual uint16_t MinClientHeight() const { return 0; }
    // The window's close check when the frame closes.
    virtual bool CanClose() { return true; }
    void EvKeyDown(uint16_t key, uint16_t repeatCount, uint16_t flags) override;
    void EvSysKeyDown(uint16_t key, uint16_t repeatCount, uint16_t flags) override;
    void EvSysCommand(uint16_t command) override;
    // The window's popup menu at a point (modifier keys 0xFFFF from the keys).
    virtual void EvRButtonDown(uint16_t modKeys, const QPoint& point) override;
    // Its menu, opening in the bar or as the popup while the window is
    // active, takes the texts that say what its items do now.
    virtual void UpdateMenuTexts(QMenu*) { }

protected:
    void EvSize(uint16_t sizeType, const QSize& size) override;
    void EvMove() override;
    void EvSizing() override;
    void EvMDIActivate(bool active) override;
    void EvLButtonDown(uint16_t modKeys, const QPoint& point) override;
    void EvLButtonUp(uint16_t modKeys, const QPoint& point) override;
    void EvMouseMove(uint16_t modKeys, const QPoint& point) override;
    void EvDestroy() override;
    bool InputBlocked() const override;

    // A code window showing source keeps selections out of its line-number
    // gutter.
    virtual bool HasLineGutter() const { return false; }
    // The menu that the popup shows (null: none).
    virtual QMenu* PopupMenuAt(uint16_t modKeys, const QPoint& point);

private:
    // Makes the window's fixed-pitch font; the font as made.
    LogFont BuildFont(LogFont logFont);
    void FinishSelection();
    void ExtendRows(int target, uint16_t state);
};

// The shared line buffers of the windows' line drawing and selection: one
// window line of characters and one of attributes.
constexpr int kLineScratchSize = 512;
extern uint8_t* LineScratchText;
extern uint8_t* LineScratchAttributes;

// The shared state of the one mouse selection that may run.
extern TVDWindow* SelectionWindow;
extern uint16_t SelectionColumns[3];
extern int32_t SelectionRow;
extern int32_t SelectionScroll;
extern std::string SelectionText;   // the whole lines so far, each with CR LF
extern uint32_t LastPopupTick;

// The debugger windows by kind (entry 9: the newest inspect window).
extern TVDWindow* DebugWindowTable[kDebugWindowCount];
extern uint16_t ActiveWindowKind;
extern uint32_t GuiTickCount;
extern uint16_t WindowsClosingFlag;
extern uint16_t InspectOpenGuard;   // an inspect window is being opened or handles a system command

// Window manager functions.
// 1 Shift, 8 Alt, 0x10 Ctrl, as the keys are held at the message in hand.
uint16_t GetModifierState();
uint16_t ModifierStateOf(Qt::KeyboardModifiers held);
// An iconic window of the kind is restored, the active one minimised, any
// other brought to the top.
void ActivateWindowKind(uint16_t kind);
// The next (or previous) window that is neither an inspect window nor iconic.
void CycleDebuggerWindow(int backward);
void ToggleMaximizeActive();
// Closes the newest inspect window unless one is being kept.
void CloseTransientInspect();
// The run commands PostRunCommand takes besides the internal key codes.
enum RunCommandCode : uint16_t {
    kRunStep = 1,
    kRunTrace = 2,
    kRunGo = 3,
    kRunForceBreak = 4,   // Esc
    kRunCome = 5,
    kRunReturn = 6,
    kRunBreakpoint = 7,
};
// Posts a run command (RunCommandCode, or an internal key code with bit 15)
// to the engine; it runs at the current code window's next timer message.
void PostRunCommand(uint16_t code);
// Before another debugger window takes over, a target that steps is
// stopped: Esc goes to the engine until the run ends, for at most 10 s. A GO
// runs on.
void WaitWhileTargetRuns();
