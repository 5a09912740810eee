#include "shell/mdi_client.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QStyle>
#include <algorithm>
#include <cstdint>

#include "engine/keyinput.h"
#include "shell/command_ids.h"
#include "shell/frame.h"
#include "shell/subwindow.h"
#include "shell/vdwindow.h"
#include "shell/virtual_keys.h"
#include "shell/window_layout.h"
#include "shell/ymdichild.h"

namespace {

const ResponseEntry<TMDICltNEW> kClientResponses[] = {
    {kCmTile, &TMDICltNEW::TileDebugWindows, nullptr},
    {kCmCascade, &TMDICltNEW::CascadeDebugWindows, nullptr},
};

// Both arrangements start alike: the newest unlocked inspect window goes and
// a maximised active window is restored.
void PrepareArrangement()
{
    CloseTransientInspect();
    TVDWindow* active = DebugWindowTable[ActiveWindowKind];
    if (active && active->IsZoomed())
        active->EvSysCommand(SC_RESTORE);
}

// The icons of the minimised windows in rows along the bottom of the client
// area, left to right from the bottom row up, as the window system's own
// arrangement lays them; the height of their rows, which the arrangements
// leave free.
int ArrangeIcons(QMdiArea& area)
{
    std::vector<QMdiSubWindow*> icons;
    for (QMdiSubWindow* window : area.subWindowList())
        if (!window->isHidden() && window->isMinimized())
            icons.push_back(window);
    if (icons.empty())
        return 0;
    const QSize client = area.contentsRect().size(), icon = icons.front()->size();
    const int perRow = std::max(1, client.width() / std::max(1, icon.width()));
    for (size_t i = 0; i < icons.size(); ++i) {
        const int column = static_cast<int>(i) % perRow, row = static_cast<int>(i) / perRow;
        icons[i]->move(column * icon.width(), client.height() - (row + 1) * icon.height());
    }
    const int rows = (static_cast<int>(icons.size()) + perRow - 1) / perRow;
    return rows * icon.height();
}

const ResponseEntry<YMDIClient> kArrangeResponses[] = {
    {kCmArrangeIcons, &YMDIClient::CmArrangeIcons, nullptr},
};

}   // namespace

bool YMDIClient::Find(CommandEvent& event) { return SearchResponseTable(*this, kArrangeResponses, event); }

void YMDIClient::CmArrangeIcons() { ArrangeIcons(*this); }

void SetClientRecord(QSize size)
{
    WindowLayoutRecord& client = WindowLayoutTable[kClientLayoutKind];
    client.left = client.top = 0;
    client.right = size.width();
    client.bottom = size.height();
}

TMDICltNEW::TMDICltNEW()
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    // Installed after the area's own filter, so it runs first.
    QCoreApplication::instance()->installEventFilter(this);
}

bool TMDICltNEW::Find(CommandEvent& event)
{
    return SearchResponseTable(*this, kClientResponses, event) || YMDIClient::Find(event);
}

// Ctrl+Tab is the debugger windows' own key (they cycle in their order,
// skipping icons); the area's window switching does not get it.
bool TMDICltNEW::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool ctrlTab =
            (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (key->modifiers() & Qt::ControlModifier);
        auto* child = qobject_cast<YMDIChild*>(watched);
        if (ctrlTab && child) {
            child->DeliverKeyPress(key);
            return true;
        }
    }
    return QMdiArea::eventFilter(watched, event);
}

// Alt combinations are the system keys.
void TMDICltNEW::keyPressEvent(QKeyEvent* event)
{
    uint16_t key = VirtualKeyFromQt(event->key());
    if (event->modifiers() & Qt::AltModifier)
        ForwardSysKeyToActiveWindow(key, 1, 0);
    else
        ForwardKeyToActiveWindow(key, 1, 0);
}

void TMDICltNEW::ForwardKeyToActiveWindow(uint16_t key, uint16_t repeatCount, uint16_t flags)
{
    TVDWindow* active = DebugWindowTable[ActiveWindowKind];
    if (WindowsCreatedFlag && active)
        active->EvKeyDown(key, repeatCount, flags);
}

void TMDICltNEW::ForwardSysKeyToActiveWindow(uint16_t key, uint16_t repeatCount, uint16_t flags)
{
    TVDWindow* active = DebugWindowTable[ActiveWindowKind];
    if (WindowsCreatedFlag && active)
        active->EvSysKeyDown(key, repeatCount, flags);
}

void TMDICltNEW::TileDebugWindows()
{
    PrepareArrangement();
    std::vector<uint16_t> kinds;
    int mainCount = 0;
    for (int index = 0; index < kTileKinds; ++index) {
        TVDWindow* window = DebugWindowTable[TileOrderTable[index]];
        if (window == nullptr || window->IsIconic())
            continue;
        kinds.push_back(TileOrderTable[index]);
        if (index < kMainTileGroup)
            ++mainCount;
    }
    QSize size = LayoutClientSize();
    SetClientRecord(size);
    const int height = std::max(0, size.height() - ArrangeIcons(*this));
    auto* registers = dynamic_cast<TSubWindow*>(DebugWindowTable[KindRegister]);
    int registerWidth = registers ? registers->WidestLineWidth() : 0;
    for (const TileRect& place : TileRectangles(kinds, mainCount, size.width(), height, registerWidth)) {
        WindowLayoutRecord& record = WindowLayoutTable[place.kind];
        record.left = place.left;
        record.top = place.top;
        record.right = place.right;
        record.bottom = place.bottom;
        record.show = 4;   // the window takes the record's rectangle
        DebugWindowTable[place.kind]->MoveWindow(LayoutRect(record));
    }
}

void TMDICltNEW::CascadeDebugWindows()
{
    PrepareArrangement();
    for (int kind = 0; kind < kDebugWindowCount; ++kind) {
        TVDWindow* window = DebugWindowTable[kind];
        if (kind != KindInspect && window && !window->IsIconic())
            WindowLayoutTable[kind].resizeFlag = 0;
    }
    // The area's own cascade shrinks every window to its smallest size.
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : subWindowList(QMdiArea::StackingOrder))
        if (!window->isHidden() && !window->isMinimized())
            windows.push_back(window);
    int step = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const QSize area = viewport()->size() - QSize(0, ArrangeIcons(*this));
    std::vector<QRect> places = CascadeRectangles(static_cast<int>(windows.size()), area, step);
    for (size_t i = 0; i < windows.size(); ++i)
        windows[i]->setGeometry(places[i]);
    SetClientRecord(LayoutClientSize());
}

void BringWindowsIntoClient()
{
    QSize size = LayoutClientSize();
    if (size.isEmpty())
        return;
    QRect client(QPoint(0, 0), size);
    for (TVDWindow* window : DebugWindowTable) {
        if (window == nullptr || window->IsIconic() || window->IsZoomed())
            continue;
        QRect place = window->WindowRect();
        // A window the user can still grab by more than half stays where it is.
        QRect shown = place.intersected(client);
        if (2 * int64_t(shown.width()) * shown.height() >= int64_t(place.width()) * place.height())
            continue;
        place.setSize(place.size().boundedTo(size));
        place.moveTo(std::clamp(place.left(), 0, size.width() - place.width()),
                     std::clamp(place.top(), 0, size.height() - place.height()));
        window->MoveWindow(place);
    }
}

// Measured without the scroll bars, which come and go with the windows'
// places: a tile of windows that overflowed still fills the whole area.
QSize LayoutClientSize()
{
    QMdiArea* area = MainFrameWindow ? MainFrameWindow->GetClientWindow() : nullptr;
    if (area == nullptr)
        return QSize(0, 0);
    QSize size = area->contentsRect().size();
    return QSize(size.width() - 2, size.height() - 2);
}
