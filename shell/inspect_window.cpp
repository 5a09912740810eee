/*
 * Inspect windows form a singly linked chain in the order they opened, headed by
 * InspectWindowChain and linked through NextInspect, and they share one radix and the last range
 * set. Each window copies the evaluator's inspect target, value line and expression when it is
 * built, and formats its lines from that copy under the shared radix. Closing or activating a
 * window closes every later window in the chain. A window whose debug store has been reset since
 * it opened closes itself through a deferred destroy. Esc and minimize return the keyboard to the
 * window that opened the inspection, as long as that window still exists.
 */
#include "shell/inspect_window.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/handover.h"
#include "engine/interpreter.h"
#include "program/debug_store.h"

TInsWindow* InspectWindowChain;
// Reset to DefaultRadix whenever a window opens on an empty chain.
uint16_t InspectRadix = 16;
char LastRangeExpression[kInspectTextSize];
uint32_t LastRangeLines;

namespace {

// Caps on the initial size, in cells.
constexpr int kMaxColumns = 80, kMaxRows = 20;

void Unchain(TInsWindow* window)
{
    // Walks the chain by its links, so removing the head needs no special case; a window not in
    // the chain leaves the chain unchanged.
    for (TInsWindow** link = &InspectWindowChain; *link; link = &(*link)->NextInspect)
        if (*link == window) {
            *link = window->NextInspect;
            return;
        }
}

void CopyText(char (&to)[kInspectTextSize], uintptr_t from)
{
    // A null source gives an empty text; a longer one is cut to fit the buffer.
    std::snprintf(to, sizeof to, "%s", from ? reinterpret_cast<const char*>(from) : "");
}

// The formatters read the engine's radix; the inspect windows have their own.
template <class Format> void WithInspectRadix(Format format)
{
    // DefaultRadix is swapped only for the call and restored afterwards.
    const uint16_t saved = DefaultRadix;
    DefaultRadix = InspectRadix;
    format();
    DefaultRadix = saved;
}

uint32_t InitialLines(const InspectTargetRecord& target, const char* expression)
{
    const bool elements = target.kind == kInspectArray || target.kind == kInspectBlock;
    // A remembered range applies only to arrays and blocks, and only to the very same expression
    // text.
    if (elements && LastRangeLines && std::strcmp(expression, LastRangeExpression) == 0)
        return LastRangeLines;
    switch (target.kind) {
    case kInspectArray:
    case kInspectStructure:
        return target.count + 1u;
    case kInspectBlock:
        // A header line plus one line per element, with an element size of 0 treated as 1: 64
        // bytes of 4-byte elements give 17 lines.
        return target.byteLength / std::max<uint32_t>(target.elementSize, 1) + 1;
    default:
        return 1;
    }
}

}   // namespace

TInsWindow::TInsWindow(QMdiArea* parent, const char* title)
    : TSubWindow(parent, title, KindInspect)
{
    TInsWindow** link = &InspectWindowChain;
    while (*link)
        link = &(*link)->NextInspect;
    // Checked before the new window is linked in, so only a window that opens on an empty chain
    // resets the radix.
    if (InspectWindowChain == nullptr)
        InspectRadix = DefaultRadix;
    *link = this;
    // The owner is the window active now, an earlier inspect window included.
    OwnerWindow = ActiveWindowKind < kDebugWindowCount ? DebugWindowTable[ActiveWindowKind] : nullptr;
    // Only windows opened earlier are visited; an active one among them overrides the active-kind
    // entry.
    for (TInsWindow* window = InspectWindowChain; window != this; window = window->NextInspect)
        if (window->IsActive())
            OwnerWindow = window;
    DebugWindowTable[KindInspect] = this;
    HeaderRows = 1;
    Target = InspectTarget;
    if (Target.kind == kInspectArray)
        Target.elementSize = 0;
    CopyText(ValueLine, UiRequestArgs.a3);
    CopyText(ExpressionText, UiRequestArgs.a4);
    // TargetGone compares this snapshot with the global counter.
    StoreResets = DebugStoreResets;
    TotalLines = InitialLines(Target, ExpressionText);
    // The cursor starts on the first element row, or on the header when there are no elements.
    CursorRow = TotalLines > 1 ? 1 : 0;
}

// After EvDestroy has unchained the window, this finds nothing to remove.
TInsWindow::~TInsWindow() { Unchain(this); }

void TInsWindow::EvCreate()
{
    QMdiArea* client = ClientArea();
    const int border = SubWindow()->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    const int caption = SubWindow()->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QSize frame(2 * border, 2 * border + caption);
    // Two thirds of the client's width in cells, plus one, at most 80. A 960-pixel client with
    // 8-pixel cells gives 120 * 2 / 3 + 1 = 81, so 80.
    const int columns = std::min(client->width() / std::max(CellWidth(), 1) * 2 / 3 + 1, kMaxColumns);
    const int rows = static_cast<int>(std::min<uint32_t>(TotalLines, kMaxRows));
    QRect place(Attr.X, Attr.Y, frame.width() + columns * CellWidth(), frame.height() + rows * CellHeight());
    // Kept inside the client, never at negative coordinates.
    place.moveLeft(std::max(0, std::min(place.left(), client->width() - place.width())));
    place.moveTop(std::max(0, std::min(place.top(), client->height() - place.height())));
    MoveWindow(place);
}

void TInsWindow::EvDestroy()
{
    // Each later window destroys its own successor, so the whole tail of the chain closes.
    if (NextInspect)
        NextInspect->Destroy();
    // The keyboard goes back to the window the inspection came from, not to
    // whichever window the client would activate next.
    if (IsActive())
        if (TVDWindow* owner = LiveOwner())
            owner->BringToTop();
    TInsWindow* previous = nullptr;
    // The predecessor is found before unchaining; it becomes the table's inspect entry, or null
    // when this window was the head.
    for (TInsWindow* window = InspectWindowChain; window && window != this; window = window->NextInspect)
        previous = window;
    Unchain(this);
    DebugWindowTable[KindInspect] = previous;
    TSubWindow::EvDestroy();
}

bool TInsWindow::TargetGone() const
{
    if (StoreResets == DebugStoreResets)
        return false;
    // CloseQueued keeps the close from being queued more than once while the target stays gone.
    if (CloseQueued)
        return true;
    // Not while the caller, a paint or a menu, still uses the window; once,
    // though every painted line asks.
    CloseQueued = true;
    auto* window = const_cast<TInsWindow*>(this);
    // A zero-delay timer runs the destroy once the current event has been handled.
    QTimer::singleShot(0, window, [window] {
        if (!window->IsDestroyed())
            window->Destroy();
    });
    return true;
}

int TInsWindow::GetLine(uint16_t row, uint32_t line, char* buffer, int size)
{
    // When the base class has already filled the line, or the target is gone, no formatting is
    // done.
    if (TSubWindow::GetLine(row, line, buffer, size) || TargetGone())
        return kLineNormal;
    char work[kLineWorkSize] = "";
    if (row == 0 || line == 0) {
        // ValueLine caches the header; an empty cache is formatted again. If an error is pending,
        // the base class's line is shown and the cache stays empty.
        if (ValueLine[0] == 0)
            WithInspectRadix([&] { FormatWatchLine(work, &Target.value, ExpressionText); });
        if (ValueLine[0] == 0 && PendingErrorCode)
            return TSubWindow::GetLine(row, line, buffer, size), kLineNormal;
        if (ValueLine[0] == 0)
            std::snprintf(ValueLine, sizeof ValueLine, "%s", work);
        CopyLineText(buffer, size, ValueLine);
        return kLineNormal;
    }
    if (Target.kind == kInspectStructure) {
        WithInspectRadix([&] { FormatStructFieldLine(work, &Target, static_cast<uint16_t>(line - 1)); });
    } else if (HasElements()) {
        // Line n shows element ElementBase + n - 1.
        const auto element = static_cast<int32_t>(ElementBase + line - 1);
        WithInspectRadix([&] { FormatArrayElementLine(work, &Target, element); });
    }
    if (PendingErrorCode)
        return TSubWindow::GetLine(row, line, buffer, size), kLineNormal;
    CopyLineText(buffer, size, work);
    return row == CursorRow ? kLineCursor : kLineNormal;
}

void TInsWindow::Redraw()
{
    // The radix is shared, so every window drops its cached header and repaints.
    for (TInsWindow* window = InspectWindowChain; window; window = window->NextInspect) {
        window->ValueLine[0] = 0;
        window->InvalidateAll();
    }
}

void TInsWindow::EvMDIActivate(bool active)
{
    // The later windows go once this message is handled: the one that
    // handles Esc may be among them.
    if (active && NextInspect)
        QTimer::singleShot(0, this, [this] { CloseLaterWindows(); });
    TSubWindow::EvMDIActivate(active);
}

void TInsWindow::CloseLaterWindows()
{
    if (NextInspect && !IsDestroyed())
        NextInspect->Destroy();
}

void TInsWindow::EvSysCommand(uint16_t command)
{
    // Minimizing only returns to the owner; the window itself is not minimized.
    if (command == SC_MINIMIZE)
        return ReturnToOwner();
    InspectOpenGuard = 1;
    TSubWindow::EvSysCommand(command);
    InspectOpenGuard = 0;
}

TVDWindow* TInsWindow::LiveOwner() const
{
    // The owner counts only while it is still registered in DebugWindowTable or is an earlier
    // window in the chain; a closed owner yields null.
    for (int kind = 0; kind < kDebugWindowCount; ++kind)
        if (OwnerWindow && DebugWindowTable[kind] == OwnerWindow)
            return OwnerWindow;
    for (TInsWindow* window = InspectWindowChain; window && window != this; window = window->NextInspect)
        if (window == OwnerWindow)
            return window;
    return nullptr;
}

void TInsWindow::ReturnToOwner()
{
    if (IsZoomed())
        ToggleMaximizeActive();
    if (TVDWindow* owner = LiveOwner())
        owner->BringToTop();
}

void TInsWindow::EvChar(uint16_t key, uint16_t repeatCount, uint16_t flags)
{
    if (SelectionState & kSelectRunning)
        return;
    switch (key) {
    case 'I':
    case 'i':
    // Tab and Enter inspect; 0x17, 0x16 and 0x1A are Ctrl+W, Ctrl+V and Ctrl+Z; 0x1B is Esc.
    case 0x09:
    case '\r':
        CmInspect();
        break;
    case 'W':
    case 'w':
    case 0x17:
        CmAddWatch();
        break;
    case 'V':
    case 'v':
    case 0x16:
        CmView();
        break;
    case 'R':
    case 'r':
        CmRange();
        break;
    case 'C':
    case 'c':
        CmChange();
        break;
    case 'Z':
    case 'z':
    case 0x1A:
        ToggleMaximizeActive();
        break;
    case 0x1B:
        ReturnToOwner();
        break;
    default:
        TSubWindow::EvChar(key, repeatCount, flags);
    }
}

void TInsWindow::ActivateRow(uint16_t keys, const QPoint& point)
{
    TSubWindow::ActivateRow(keys, point);
    if (keys == kActivateFromKeyboard)
        return CmInspect();
    const int row = point.y() / std::max(CellHeight(), 1);
    // Clicks on the header row or below the last line do nothing.
    if (row <= 0 || TopLine + static_cast<uint32_t>(row) >= TotalLines)
        return;
    CursorRow = static_cast<uint16_t>(row);
    CmInspect();
}

int CountInspectWindows()
{
    int count = 0;
    for (TInsWindow* window = InspectWindowChain; window; window = window->NextInspect)
        ++count;
    return count;
}
