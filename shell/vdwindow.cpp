// The window base: construction, the layout record and the font, size and
// position, activation, the common keys, the system menu and the popup.
#include "shell/vdwindow.h"

#include <QMdiArea>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "engine/handover.h"
#include "platform/system/string_resource.h"
#include "program/load_command.h"
#include "resources/message_ids.h"
#include "shell/command_ids.h"
#include "shell/engine_tick.h"
#include "shell/frame.h"
#include "shell/menus.h"
#include "shell/project_file.h"
#include "shell/virtual_keys.h"

// The shared row buffers that GetLineText writes: one byte of text and one byte of attribute per
// cell.
uint8_t* LineScratchText;
uint8_t* LineScratchAttributes;
// A window's slot is cleared when it is destroyed.
TVDWindow* DebugWindowTable[kDebugWindowCount];
uint16_t ActiveWindowKind;
uint32_t GuiTickCount;
// Set to 1 when any non-inspect window is destroyed.
uint16_t WindowsClosingFlag;
uint16_t InspectOpenGuard;
// The GuiTickCount at which the last popup returned.
uint32_t LastPopupTick;

namespace {

// Ctrl+Alt window hot keys: key -> window kind.
struct HotKeyRow {
    uint16_t key;
    uint16_t altKey;   // the function-key alternative, 0 none
    uint16_t kind;
};

// A key matches by its letter or by its function-key alternative; '1' and 'H' have no function
// key.
const HotKeyRow kHotKeys[] = {
    {'0', VK_F1, KindCode},      {'1', 0, KindCode1},        {'C', VK_F2, KindCommand}, {'W', VK_F3, KindWatch},
    {'M', VK_F4, KindMemory},    {'R', VK_F5, KindRegister}, {'S', VK_F6, KindStack},   {'L', VK_F7, KindLocal},
    {'T', VK_F8, KindBacktrace}, {'B', VK_F9, KindBreak},    {'E', VK_F10, KindMemo},   {'H', 0, KindHistory},
};

constexpr uint16_t kCtrlAltLegend = 0x4000 | kKeyLegendCtrlAlt;
constexpr uint16_t kLoadRunning = 2;   // LoadProgressState while a program is loaded
// Columns never exceeds this, whatever the window's width.
constexpr int kMaxColumns = 256;
// Right clicks within this many ticks of the last popup are ignored.
constexpr int kPopupQuietTicks = 3;
constexpr int kScrollBarHeight = 16;   // the memo window's horizontal bar

// With positionOnly the record keeps its width and height and only moves. Example: record
// 10,10,110,60 with rect at (30,40) becomes 30,40,130,90.
void StoreRect(WindowLayoutRecord& record, const QRect& rect, bool positionOnly)
{
    int width = record.right - record.left, height = record.bottom - record.top;
    record.left = rect.left();
    record.top = rect.top();
    record.right = rect.left() + (positionOnly ? width : rect.width());
    record.bottom = rect.top() + (positionOnly ? height : rect.height());
}

}   // namespace

uint16_t GetModifierState() { return ModifierStateOf(YMDIChild::KeyState()); }

uint16_t ModifierStateOf(Qt::KeyboardModifiers held)
{
    uint16_t state = 0;
    if (held & Qt::ShiftModifier)
        state |= kModShift;
    if (held & Qt::AltModifier)
        state |= kModAlt;
    if (held & Qt::ControlModifier)
        state |= kModCtrl;
    return state;
}

TVDWindow::TVDWindow(QMdiArea* parent, const char* title, QWidget* clientWindow)
    : YMDIChild(parent, title, clientWindow)
{
}

TVDWindow::~TVDWindow() { delete Font; }

// Mode 0 copies the record into Attr and builds the font; mode 1 reapplies the show state and font
// to an existing window; mode 2 places a non-iconic window.
void TVDWindow::SetupLayout(int mode)
{
    if (mode == 0) {
        Layout = &WindowLayoutTable[Kind];
        // Inspect windows take only their font from the record, not their place.
        if (Kind != KindInspect) {
            QRect rect = LayoutRect(*Layout);
            Attr.X = rect.x();
            Attr.Y = rect.y();
            Attr.W = rect.width();
            Attr.H = rect.height();
            if (Layout->show == 1)
                Attr.Style |= WS_MINIMIZE;
            if (Layout->show == 2)
                Attr.Style |= WS_MAXIMIZE;
        }
        BuildFont(LayoutFont(*Layout));
    } else if (mode == 1) {
        CloseTransientInspect();
        // A maximised active window is restored before its show state is applied.
        if (IsZoomed() && IsActive())
            Restore();
        if (Layout->show == 1) {
            if (!IsIconic())
                Minimize();
        } else if (IsIconic()) {
            Restore();
        }
        BuildFont(LayoutFont(*Layout));
    } else if (mode == 2 && !IsIconic()) {
        BringToTop();
        bool placed = true;
        if (Layout->show == 2)
            Maximize();
        else if (!ResizeMode)
            MoveWindow(LayoutRect(*Layout));
        else
            placed = false;
        EvSize(kSizeRecompute, size());
        if (placed)
            InvalidateAll();
    }
}

// Forces a fixed pitch and replaces the owned Font, which the destructor deletes, then refreshes
// Metrics. It answers the adjusted LogFont, so SetFont stores what was actually built.
LogFont TVDWindow::BuildFont(LogFont logFont)
{
    logFont.lfPitchAndFamily |= FIXED_PITCH;
    delete Font;
    Font = new YFont(logFont);
    Metrics = Font->Measure();
    return logFont;
}

void TVDWindow::SetFont(const LogFont& given)
{
    StoreLayoutFont(*Layout, BuildFont(given));
    // A client area too short for the new font grows the window by the shortfall. Example: height
    // 40 and minimum 60 add 20.
    if (height() >= MinClientHeight()) {
        EvSize(kSizeRecompute, size());
    } else {
        QRect rect = WindowRect();
        rect.setHeight(rect.height() - height() + MinClientHeight());
        MoveWindow(rect);
    }
    InvalidateAll();
}

// Keeps the layout record in step with the window: show 1 iconic, 2 maximised, 0 normal.
void TVDWindow::StoreLayoutRect()
{
    if (IsIconic()) {
        Layout->show = 1;
        return;
    }
    if (IsZoomed()) {
        Layout->show = 2;
        return;
    }
    // Leaving the iconic or maximised state puts the window back at its record instead of storing
    // its current rect.
    bool restored = Layout->show == 1 || Layout->show == 2;
    Layout->show = 0;
    if (restored && Kind != KindInspect) {
        // Back from an icon or maximised: the window takes its record again,
        // inside the client area.
        const WindowLayoutRecord& client = WindowLayoutTable[kClientLayoutKind];
        QRect area(0, 0, client.right - client.left, client.bottom - client.top);
        // A record entirely outside the client area is replaced by the area's top-left quarter.
        if (!area.isEmpty() && !LayoutRect(*Layout).intersects(area))
            StoreRect(*Layout, QRect(0, 0, area.width() / 2, area.height() / 2), false);
        MoveWindow(LayoutRect(*Layout));
    } else if (!(Layout->resizeFlag & 1)) {
        // Bit 1 of resizeFlag set: the rect is not stored; the value 2: only the position is
        // stored; 0: the full rect is stored.
        StoreRect(*Layout, WindowRect(), Layout->resizeFlag != 0);
    }
    // The flag is reset from ResizeMode after every store.
    Layout->resizeFlag = static_cast<uint8_t>(ResizeMode);
}

void TVDWindow::FitLayoutRecord()
{
    // Keeps the record's left and top and takes the fitted size.
    QRect fitted = FittedPlace(LayoutRect(*Layout));
    Layout->right = Layout->left + fitted.width();
    Layout->bottom = Layout->top + fitted.height();
}

void TVDWindow::EvSize(uint16_t sizeType, const QSize&)
{
    StoreLayoutRect();
    if (sizeType == SIZE_MINIMIZED || IsIconic())
        return;
    // The client size as it is now: storing the layout may have moved the
    // window back to its record, past the size this message brought.
    QSize size = this->size();
    // Rounds up, so a partly visible column counts. Example: width 641 and cw 8 give 81.
    int columns = (size.width() + CellWidth() - 1) / CellWidth();
    Columns = static_cast<uint16_t>(std::min(columns, kMaxColumns));
    int height = size.height();
    if (Kind == KindMemo)
        height = std::max(height - kScrollBarHeight - CellHeight() / 3, 0);
    // Rows are rounded down, so a partly visible row does not count.
    Rows = static_cast<uint16_t>(height / CellHeight());
}

void TVDWindow::EvMove()
{
    // A move in resize mode turns flag 1 into 2, so only the position is stored.
    if (Layout->resizeFlag == 1)
        Layout->resizeFlag = 2;
    StoreLayoutRect();
}

void TVDWindow::EvSizing()
{
    // Cleared before the store so the full rect is saved, and cleared again because
    // StoreLayoutRect sets it from ResizeMode.
    Layout->resizeFlag = 0;
    StoreLayoutRect();
    Layout->resizeFlag = 0;
}

void TVDWindow::InvalidateAll()
{
    if (IsIconic())
        return;
    PreviousHitLine = 0;
    Invalidate();
    // Paints at once instead of waiting for the event loop.
    UpdateWindow();
}

bool TVDWindow::Find(CommandEvent& event)
{
    // Only page copy is answered here; any other command goes to the base.
    static const ResponseEntry<TVDWindow> kResponses[] = {{kCmPageCopy, &TVDWindow::CmPageCopy, nullptr}};
    return SearchResponseTable(*this, kResponses, event) || YMDIChild::Find(event);
}

// Fallback row text: the message for PendingErrorCode; out must hold MessageBufferSize bytes.
int TVDWindow::GetLine(int, uint32_t, char* out)
{
    out[0] = 0;
    // The pending error's code may carry bit 15 (a status poll); the text is
    // that of the code without it.
    LoadStringResource(PendingErrorCode & 0x7FFF, out, MessageBufferSize);
    return kLineNormal;
}

void TVDWindow::EvMDIActivate(bool active)
{
    // Runs on deactivation too, before anything else.
    WaitWhileTargetRuns();
    if (!active)
        return;
    if (Kind != KindInspect) {
        // Windows above this one step down one place and this one takes 13, the top. Example: from
        // 9, windows at 10 to 13 become 9 to 12.
        for (int kind = 0; kind < kDebugWindowCount; ++kind)
            if (WindowLayoutTable[kind].zOrder > Layout->zOrder)
                --WindowLayoutTable[kind].zOrder;
        Layout->zOrder = 13;
        CloseTransientInspect();
    }
    InvalidateAll();
    ActiveWindowKind = Kind;
    if (MainFrameWindow)
        MergeWindowMenus(*MainFrameWindow, Kind);
    // The kind is capped at kKeyLegendCommand, with the 0x4000 bit added.
    KeyBarIndex = static_cast<uint16_t>(std::min(Kind, kKeyLegendCommand) | 0x4000);
    PreviousHitLine = 0;
    // Marks the activation and its tick; the first key press or right click treats this state as
    // no selection.
    SelectionState = kSelectJustActivated;
    SelectionStamp = GuiTickCount;
}

void TVDWindow::EvDestroy()
{
    OwnTextCells.clear();
    OwnAttributeCells.clear();
    // Nothing may point at a window that goes.
    for (TVDWindow*& window : DebugWindowTable)
        if (window == this)
            window = nullptr;
    // Clears the pointers to this window held in the shared table and SelectionWindow.
    if (SelectionWindow == this)
        SelectionWindow = nullptr;
    if (Kind != KindInspect)
        WindowsClosingFlag = 1;
}

// Blocked only while LoadProgressState is 2.
bool TVDWindow::InputBlocked() const { return LoadProgressState == kLoadRunning; }

// Debugger windows are never closed, only minimised; inspect windows close.
void TVDWindow::EvSysCommand(uint16_t command)
{
    if (command == SC_CLOSE && Kind != KindInspect) {
        // The minimise is deferred to the event loop, and skipped if the window was destroyed
        // before it runs.
        QTimer::singleShot(0, this, [this] {
            if (!IsDestroyed())
                EvSysCommand(SC_MINIMIZE);
        });
        return;
    }
    YMDIChild::EvSysCommand(command);
}

void TVDWindow::EvKeyDown(uint16_t key, uint16_t, uint16_t)
{
    if (SelectionState == kSelectJustActivated)
        SelectionState = kSelectNone;
    ModifierState = GetModifierState();
    // When the state just read equals kModUsedUp, the hot-key table is searched, and each matching
    // row activates its window.
    if (ModifierState == kModUsedUp) {
        for (const HotKeyRow& row : kHotKeys)
            if (key == row.key || (row.altKey && key == row.altKey))
                ActivateWindowKind(row.kind);
        KeyBarIndex = kCtrlAltLegend;
        return;
    }
    // Besides hot keys, only Ctrl combinations are handled.
    if (!(ModifierState & kModCtrl))
        return;
    if (key == VK_TAB) {
        CycleDebuggerWindow(0);
        ModifierState = kModUsedUp;
    } else if (key >= '0' && key <= '3') {
        // The digit's value with 0x100 added. Example: Ctrl+2 passes 0x102. After a handled key
        // the state becomes kModUsedUp.
        ReloadLayoutSection((key - '0') | 0x100);
        ModifierState = kModUsedUp;
    }
}

void TVDWindow::EvSysKeyDown(uint16_t key, uint16_t repeatCount, uint16_t flags)
{
    // Only F10 and F6 system keys are handled, as normal keys; the base never sees any system key.
    if (key == VK_F10 || key == VK_F6)
        EvKeyDown(key, repeatCount, flags);
}

void TVDWindow::EvRButtonDown(uint16_t modKeys, const QPoint& given)
{
    // The click that activates the window opens its popup too.
    if (!IsActive())
        ActivateWindowKind(Kind);
    // A selection in progress blocks the popup, but the state just after activation does not.
    bool selecting = SelectionState != kSelectNone && SelectionState != kSelectJustActivated;
    // The subtraction is unsigned, so a wrapped tick count still gives the elapsed ticks.
    if (GuiTickCount - LastPopupTick <= kPopupQuietTicks || selecting)
        return;
    QPoint point = given;
    if (modKeys == 0xFFFF)
        point = QPoint((Columns / 3 + 1) * CellWidth(), (Rows / 2 + 1) * CellHeight());
    QMenu* menu = PopupMenuAt(modKeys, point);
    if (menu)
        menu->exec(mapToGlobal(point));
    // Set after exec returns, so the quiet interval counts from when the popup closed.
    LastPopupTick = GuiTickCount;
}

// The default popup depends only on the window's kind; the keys and point are unused.
QMenu* TVDWindow::PopupMenuAt(uint16_t, const QPoint&) { return WindowPopupMenu(Kind); }
