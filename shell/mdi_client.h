// TMDICltNEW: the frame's MDI client. It hands keys that reach it to the
// active debugger window, arranges the debugger windows itself (Tile gives
// the code and command windows the most room; Cascade resets the windows'
// layout flags around the area's own cascade), and keeps the layout records
// of the frame and the client in step with their sizes.
#pragma once

#include <QMdiArea>
#include <QRect>
#include <cstdint>
#include <vector>

#include "shell/response_table.h"

// The client window as the frame routes commands to it: after the active
// child, before the frame. It answers the window system's own request of
// the Window menu, arranging the icons.
class YMDIClient : public QMdiArea {
public:
    YMDIClient() = default;
    virtual bool Find(CommandEvent& event);
    void CmArrangeIcons();
};

class TMDICltNEW : public YMDIClient {
public:
    TMDICltNEW();

    bool Find(CommandEvent& event) override;
    void ForwardKeyToActiveWindow(uint16_t key, uint16_t repeatCount, uint16_t flags);
    void ForwardSysKeyToActiveWindow(uint16_t key, uint16_t repeatCount, uint16_t flags);
    void TileDebugWindows();
    void CascadeDebugWindows();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The tileable kinds in tile order; the first kMainTileGroup form the main
// group (code, code-1, command, watch, memory).
constexpr int kTileKinds = 13, kMainTileGroup = 5;
extern const uint16_t TileOrderTable[kTileKinds];

// One window's place in record form (right and bottom exclusive).
struct TileRect {
    uint16_t kind;
    int32_t left, top, right, bottom;
    bool operator==(const TileRect&) const = default;
};

// The places of the windows of `kinds` (in tile order, the first
// `mainCount` of them from the main group) in a client area of
// width x height; the register window is never narrower than
// `registerWidth` when its column is that wide.
std::vector<TileRect> TileRectangles(const std::vector<uint16_t>& kinds, int mainCount, int width, int height,
                                     int registerWidth = 0);

// The places of `count` cascaded windows in a client area of that size,
// back to front: each `step` right of and below the one behind it, all of
// the size the steps leave. A cascade that would leave less than half the
// area starts again at the top left.
std::vector<QRect> CascadeRectangles(int count, QSize area, int step);

// Windows that a layout placed wholly or mostly outside the client area
// come back into it, at the nearest place, cut to its size where they are
// larger. Windows mostly inside are left where they are.
void BringWindowsIntoClient();

// The client area's width and height minus 2, as the records hold it.
QSize LayoutClientSize();
// The client record: 0, 0 and that size.
void SetClientRecord(QSize size);
// The frame's state into its layout record and the client's size into its
// own; in window resize mode every window keeps its proportional place.
void RescaleLayout();
// The same with every window scaled whatever the resize mode: for a client
// that a bar made narrower or wider than `before`, so that the windows end
// where it does.
void FitWindowsToClient(QSize before);
