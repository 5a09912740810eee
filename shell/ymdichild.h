// YMDIChild: an MDI child window of the frame's client. The widget itself is
// the client area; it sits in a QMdiSubWindow with an optional vertical
// scroll bar. Qt's event functions call the Ev... handlers, which the
// debugger windows override. Drawing goes to a surface image that keeps
// the client area's pixels, so that a client DC can draw outside a paint.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <cstdint>
#include <map>

#include "shell/response_table.h"

class QMdiArea;
class QMdiSubWindow;
class QScrollBar;
class QWindowStateChangeEvent;
class YDC;

// Creation style bits.
constexpr uint32_t WS_MINIMIZE = 0x20000000;
constexpr uint32_t WS_MAXIMIZE = 0x01000000;
constexpr uint32_t WS_VSCROLL = 0x00200000;

// Size types of EvSize; kSizeRecompute is the debugger's own request to
// recompute rows and columns only.
constexpr uint16_t SIZE_RESTORED = 0;
constexpr uint16_t SIZE_MINIMIZED = 1;
constexpr uint16_t SIZE_MAXIMIZED = 2;
constexpr uint16_t kSizeRecompute = 0x9876;

// System commands of EvSysCommand.
enum SysCommand : uint16_t { SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE, SC_CLOSE };

// Mouse key bits of the mouse handlers.
constexpr uint16_t MK_LBUTTON = 0x01, MK_RBUTTON = 0x02, MK_SHIFT = 0x04, MK_CONTROL = 0x08;

// Scroll-bar codes of EvVScroll.
enum ScrollCode : uint16_t {
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8,
};

// Marks a key or mouse message as being handled, so that KeyState reads
// its modifiers: the debugger windows' own messages, and those of a child
// control that hands keys to its window (the memo's editor).
struct InputMessageScope {
    explicit InputMessageScope(Qt::KeyboardModifiers modifiers);
    ~InputMessageScope();
};

class YMDIChild : public QWidget {
    Q_OBJECT

public:
    struct CreateAttributes {
        int X = 0, Y = 0, W = 300, H = 200;
        uint32_t Style = 0;
    };

    YMDIChild(QMdiArea* parent, const char* title, QWidget* clientWindow = nullptr);
    ~YMDIChild() override;

    // Makes the window: its sub-window in the client, then EvCreate.
    void Create();
    // WM_DESTROY, then the window goes (deleted once the current message is
    // handled).
    void Destroy();
    bool IsDestroyed() const { return Destroyed; }
    QMdiSubWindow* SubWindow() const { return Frame; }
    QMdiArea* ClientArea() const { return Client; }
    CreateAttributes Attr;

    void SetCaption(const char* title);   // Shift-JIS
    void SetIcon(const QIcon& icon);
    bool IsIconic() const;
    // Maximised, also for the moment in which the area fits a maximised
    // window to its new size: the window system drops the state while the
    // window's contents are laid out and sets it again afterwards.
    bool IsZoomed() const;
    bool IsActive() const;
    void BringToTop();
    // Scrolls the client until the window shows in it, as far as it fits.
    void ScrollIntoView();
    void Minimize();
    void Maximize();
    void Restore();
    void Hide();
    // The window rectangle in the client's coordinates, and moving it there
    // (at a size it can take, FittedPlace).
    QRect WindowRect() const;
    void MoveWindow(const QRect& rect);
    // A rectangle from a layout record may be of any size, inverted too: the
    // window takes it at no less than its smallest size (what its border can
    // be dragged to) and no more than the screen's, so that it has columns
    // to lay out and its surface no more pixels than a screen.
    QRect FittedPlace(const QRect& rect) const;
    QSize ScreenSize() const;
    // Client coordinates of this window to those of the MDI client.
    QPoint MapToClientArea(const QPoint& point) const;

    // Surface and invalidation.
    QImage& Surface() { return SurfaceImage; }
    void ShowSurface(const QRect& rect = QRect());
    void InvalidateRect(const QRect& rect);
    void Invalidate() { InvalidateRect(rect()); }
    // Paints what is invalid now (at the next event while a resize runs).
    void UpdateWindow();
    void ValidateRect(const QRect& rect);

    // Caret: one solid block, drawn over the surface while shown.
    void CreateCaret(int width, int height);
    void DestroyCaret();
    void SetCaretPos(int x, int y);
    void ShowCaret();
    void HideCaret();
    bool CaretShown() const { return CaretExists && CaretVisible; }
    QRect CaretRect() const { return QRect(CaretPos, CaretSize); }

    // Timers: WM_TIMER with the given id every `ms` milliseconds; PostTimer
    // queues one WM_TIMER now.
    void SetTimer(int id, int ms);
    void KillTimer(int id);
    void PostTimer(int id);

    // Vertical scroll bar (only with WS_VSCROLL, or one the window placed
    // itself and attached: its scroll actions come to EvVScroll).
    void AttachScrollBar(QScrollBar* bar);
    void SetScrollRange(int minimum, int maximum, bool redraw);
    void SetScrollPos(int position, bool redraw);
    int GetScrollPos() const;
    void ShowScrollBar(bool show);
    bool ScrollBarShown() const;

    // The modifier keys as they were at the key or mouse message being
    // handled (the original's key state); outside those, the live state.
    static Qt::KeyboardModifiers KeyState();

    // A key press as keyPressEvent takes it (for keys that reach the window
    // through the client, such as Ctrl+Tab).
    void DeliverKeyPress(QKeyEvent* event);

    // Response-table lookup; the frame sends menu commands here.
    virtual bool Find(CommandEvent& event) { return false; }

    // Message handlers, public so that the window manager and the client can
    // hand keys and system commands on.
    virtual void EvKeyDown(uint16_t key, uint16_t repeatCount, uint16_t flags) { }
    virtual void EvSysKeyDown(uint16_t key, uint16_t repeatCount, uint16_t flags) { }
    virtual void EvSysCommand(uint16_t command);

protected:
    virtual void EvCreate() { }
    virtual void Paint(YDC& dc, bool erase, const QRect& rect) { }
    virtual void EvKeyUp(uint16_t key, uint16_t repeatCount, uint16_t flags) { }
    virtual void EvChar(uint16_t key, uint16_t repeatCount, uint16_t flags) { }
    virtual void EvSetFocus() { }
    virtual void EvKillFocus() { }
    virtual void EvSize(uint16_t sizeType, const QSize& size) { }
    // The window moved (WM_MOVE), or the user drags a border (WM_SIZING).
    virtual void EvMove() { }
    virtual void EvSizing() { }
    virtual void EvTimer(int timerId) { }
    virtual void EvVScroll(uint16_t scrollCode, uint16_t thumbPos) { }
    virtual void EvLButtonDown(uint16_t modKeys, const QPoint& point) { }
    virtual void EvLButtonUp(uint16_t modKeys, const QPoint& point) { }
    virtual void EvLButtonDblClk(uint16_t modKeys, const QPoint& point) { }
    virtual void EvMouseMove(uint16_t modKeys, const QPoint& point) { }
    virtual void EvRButtonDown(uint16_t modKeys, const QPoint& point) { }
    virtual void EvRButtonDblClk(uint16_t modKeys, const QPoint& point) { }
    virtual void EvMDIActivate(bool active) { }
    virtual void EvDestroy() { }
    // While true the window takes no mouse activation and no input at all
    // (a program is being loaded).
    virtual bool InputBlocked() const { return false; }

    // Qt's event functions.
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // The wheel scrolls as the scroll bar's arrows do, three lines a notch.
    void wheelEvent(QWheelEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }   // Tab is a key here
    // The window's own keys win over the shortcuts of the window frame and
    // the menus (Ctrl+W is not the frame's close); Alt keys stay the menus'.
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnScrollAction(int action);
    void OnSubWindowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState);
    void ResizeSurface(const QSize& size);
    bool FilterFrameEvent(QEvent* event);
    bool MinimizeAsSystemCommand(const QWindowStateChangeEvent* change);

    QMdiArea* Client;
    QMdiSubWindow* Frame = nullptr;
    QScrollBar* VScrollBar = nullptr;
    int WheelRemainder = 0;   // wheel angle not yet turned into lines
    QImage SurfaceImage;
    QRegion PendingPaint;   // invalidated, not yet painted
    bool CaretExists = false, CaretVisible = false;
    QPoint CaretPos;
    QSize CaretSize;
    std::map<int, int> QtTimerOfId;   // our timer id -> Qt's
    bool Destroyed = false;
    bool InResize = false;
    bool InPaint = false;
    bool ReportedMaximized = false;   // as the last state change said
    bool UserSizing = false;          // a border or the title bar is being dragged
    bool MinimizingItself = false;    // Minimize runs: the state change is the window's own
    bool PuttingStateBack = false;    // a minimise of the frame's buttons is being undone
};
