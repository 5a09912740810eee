#include "shell/mdi_client.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "engine/keyinput.h"
#include "shell/frame.h"
#include "shell/project_file.h"
#include "shell/vdwindow.h"
#include "shell/virtual_keys.h"
#include "shell/window_layout.h"
#include "shell/ymdichild.h"

namespace {

constexpr int kScale = 10000;

int Scaled(int value, int factor) { return (value * factor + kScale / 2) / kScale; }

void RecordFrameState() {
  WindowLayoutRecord& frame = WindowLayoutTable[kFrameLayoutKind];
  if (MainFrameWindow == nullptr) return;
  if (MainFrameWindow->isMaximized()) {
    // While maximised the record's colour fields keep the normal edges.
    if (frame.show != 2) {
      frame.colours[0] = static_cast<COLORREF>(frame.left);
      frame.colours[1] = static_cast<COLORREF>(frame.right);
    }
    frame.show = 2;
  } else {
    QRect rect = MainFrameWindow->frameGeometry();
    frame.show = 0;
    frame.left = rect.left();
    frame.top = rect.top();
    frame.right = rect.left() + rect.width();
    frame.bottom = rect.top() + rect.height();
  }
}

}  // namespace

TMDICltNEW::TMDICltNEW() {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
  // Installed after the area's own filter, so it runs first.
  QCoreApplication::instance()->installEventFilter(this);
}

// Ctrl+Tab is the debugger windows' own key (they cycle in their order,
// skipping icons); the area's window switching does not get it.
bool TMDICltNEW::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    bool ctrlTab = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                   (key->modifiers() & Qt::ControlModifier);
    auto* child = qobject_cast<YMDIChild*>(watched);
    if (ctrlTab && child) {
      child->DeliverKeyPress(key);
      return true;
    }
  }
  return QMdiArea::eventFilter(watched, event);
}

void TMDICltNEW::keyPressEvent(QKeyEvent* event) {
  TVDWindow* active = DebugWindowTable[ActiveWindowKind];
  if (!WindowsCreatedFlag || active == nullptr) return QMdiArea::keyPressEvent(event);
  active->EvKeyDown(VirtualKeyFromQt(event->key()), 1, 0);
}

void RescaleLayout() {
  if (MainFrameWindow && MainFrameWindow->isMinimized()) {
    WindowLayoutTable[kFrameLayoutKind].show = 1;
    return;
  }
  RecordFrameState();
  CloseTransientInspect();
  WindowLayoutRecord& client = WindowLayoutTable[kClientLayoutKind];
  QMdiArea* area = MainFrameWindow ? MainFrameWindow->GetClientWindow() : nullptr;
  if (area == nullptr) return;
  int width = area->viewport()->width() - 2, height = area->viewport()->height() - 2;
  int oldWidth = client.right - client.left, oldHeight = client.bottom - client.top;
  int scaleX = oldWidth > 0 ? width * kScale / oldWidth : kScale;
  int scaleY = oldHeight > 0 ? height * kScale / oldHeight : kScale;
  client.left = client.top = 0;
  client.right = width;
  client.bottom = height;
  if (!ResizeMode) return;
  for (int kind = 0; kind < kDebugWindowCount; ++kind) {
    TVDWindow* window = DebugWindowTable[kind];
    if (kind == KindInspect || window == nullptr) continue;
    WindowLayoutRecord& record = WindowLayoutTable[kind];
    record.left = Scaled(record.left, scaleX);
    record.right = Scaled(record.right, scaleX);
    record.top = Scaled(record.top, scaleY);
    record.bottom = Scaled(record.bottom, scaleY);
    if (!window->IsIconic() && !window->IsZoomed()) {
      record.show = 4;  // the window takes the record's rectangle
      window->MoveWindow(LayoutRect(record));
    }
  }
}
