#include "shell/ymdichild.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include "shell/sjis_text.h"
#include "shell/virtual_keys.h"
#include "shell/ydc.h"

namespace {

// Set while a key message is handled, so that KeyState reads its modifiers.
bool InKeyMessage = false;
Qt::KeyboardModifiers KeyMessageModifiers;

struct KeyMessageScope {
  explicit KeyMessageScope(Qt::KeyboardModifiers modifiers) {
    InKeyMessage = true;
    KeyMessageModifiers = modifiers;
  }
  ~KeyMessageScope() { InKeyMessage = false; }
};

uint16_t ModKeysOf(const QMouseEvent* event) {
  uint16_t keys = 0;
  if (event->modifiers() & Qt::ShiftModifier) keys |= 0x04;    // MK_SHIFT
  if (event->modifiers() & Qt::ControlModifier) keys |= 0x08;  // MK_CONTROL
  return keys;
}

// The characters a key sends: none for Delete and for Ctrl+Alt keys (the
// original sends no character for them), the control character of a
// Ctrl+letter key when Qt leaves it out.
QByteArray CharactersOf(const QKeyEvent* event) {
  Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
  if (event->key() == Qt::Key_Delete || (event->modifiers() & ctrlAlt) == ctrlAlt) return {};
  QByteArray text = QStringToSjis(event->text());
  if (text.isEmpty() && (event->modifiers() & Qt::ControlModifier) &&
      !(event->modifiers() & Qt::AltModifier) && event->key() >= Qt::Key_A &&
      event->key() <= Qt::Key_Z)
    text.append(static_cast<char>(event->key() - Qt::Key_A + 1));
  return text;
}

}  // namespace

Qt::KeyboardModifiers YMDIChild::KeyState() {
  return InKeyMessage ? KeyMessageModifiers : QGuiApplication::keyboardModifiers();
}

YMDIChild::YMDIChild(QMdiArea* parent, const char* title, QWidget* clientWindow)
    : QWidget(nullptr), Client(parent) {
  setWindowTitle(SjisToQString(title));
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_InputMethodEnabled);
  if (clientWindow) clientWindow->setParent(this);
}

YMDIChild::~YMDIChild() = default;

void YMDIChild::Create() {
  QWidget* holder = new QWidget;
  auto* layout = new QHBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(this, 1);
  if (Attr.Style & WS_VSCROLL) {
    VScrollBar = new QScrollBar(Qt::Vertical, holder);
    VScrollBar->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(VScrollBar);
    connect(VScrollBar, &QScrollBar::actionTriggered, this, &YMDIChild::OnScrollAction);
    VScrollBar->installEventFilter(this);  // its wheel scrolls the window
    connect(VScrollBar, &QScrollBar::sliderReleased, this,
            [this] { EvVScroll(SB_THUMBPOSITION, static_cast<uint16_t>(VScrollBar->value())); });
  }
  holder->setFocusProxy(this);
  Frame = Client->addSubWindow(holder);
  Frame->setWindowTitle(windowTitle());
  Frame->setGeometry(Attr.X, Attr.Y, Attr.W, Attr.H);
  connect(Frame, &QMdiSubWindow::windowStateChanged, this, &YMDIChild::OnSubWindowStateChanged);
  Frame->installEventFilter(this);
  EvCreate();
  if (Attr.Style & WS_MINIMIZE) Frame->showMinimized();
  else if (Attr.Style & WS_MAXIMIZE) Frame->showMaximized();
  else Frame->show();
}

void YMDIChild::Destroy() {
  if (Destroyed) return;
  Destroyed = true;
  EvDestroy();
}

void YMDIChild::SetCaption(const char* title) {
  setWindowTitle(SjisToQString(title));
  if (Frame) Frame->setWindowTitle(windowTitle());
}

bool YMDIChild::IsIconic() const { return Frame && Frame->isMinimized(); }
bool YMDIChild::IsZoomed() const { return Frame && Frame->isMaximized(); }

void YMDIChild::BringToTop() {
  if (Frame) Client->setActiveSubWindow(Frame);
}

void YMDIChild::Minimize() {
  if (Frame) Frame->showMinimized();
}

void YMDIChild::Restore() {
  if (Frame) Frame->showNormal();
}

void YMDIChild::ShowSurface(const QRect& rect) {
  if (rect.isNull()) update();
  else update(rect);
}

void YMDIChild::InvalidateRect(const QRect& rect) {
  PendingPaint += rect.intersected(QRect(QPoint(0, 0), SurfaceImage.size()));
  update(rect);
}

void YMDIChild::UpdateWindow() {
  if (!PendingPaint.isEmpty()) repaint(PendingPaint);
}

void YMDIChild::ValidateRect(const QRect& rect) { PendingPaint -= rect; }

void YMDIChild::CreateCaret(int width, int height) {
  CaretExists = true;
  CaretVisible = false;
  CaretSize = QSize(width, height);
}

void YMDIChild::DestroyCaret() {
  if (CaretExists && CaretVisible) update(CaretRect());
  CaretExists = CaretVisible = false;
}

void YMDIChild::SetCaretPos(int x, int y) {
  if (CaretExists && CaretVisible) update(CaretRect());
  CaretPos = QPoint(x, y);
  if (CaretExists && CaretVisible) update(CaretRect());
}

void YMDIChild::ShowCaret() {
  if (!CaretExists || CaretVisible) return;
  CaretVisible = true;
  update(CaretRect());
}

void YMDIChild::HideCaret() {
  if (!CaretExists || !CaretVisible) return;
  CaretVisible = false;
  update(CaretRect());
}

void YMDIChild::SetTimer(int id, int ms) {
  KillTimer(id);
  QtTimerOfId[id] = startTimer(ms);
}

void YMDIChild::KillTimer(int id) {
  auto it = QtTimerOfId.find(id);
  if (it == QtTimerOfId.end()) return;
  killTimer(it->second);
  QtTimerOfId.erase(it);
}

void YMDIChild::PostTimer(int id) {
  QTimer::singleShot(0, this, [this, id] { EvTimer(id); });
}

void YMDIChild::SetScrollRange(int minimum, int maximum, bool) {
  if (VScrollBar) VScrollBar->setRange(minimum, maximum);
}

void YMDIChild::SetScrollPos(int position, bool) {
  if (VScrollBar) VScrollBar->setValue(position);
}

int YMDIChild::GetScrollPos() const { return VScrollBar ? VScrollBar->value() : 0; }

void YMDIChild::ShowScrollBar(bool show) {
  if (VScrollBar) VScrollBar->setVisible(show);
}

void YMDIChild::OnScrollAction(int action) {
  // As on the original, the bar moves only when the window sets its position.
  static const struct {
    int action;
    uint16_t code;
  } kActions[] = {
      {QAbstractSlider::SliderSingleStepSub, SB_LINEUP},
      {QAbstractSlider::SliderSingleStepAdd, SB_LINEDOWN},
      {QAbstractSlider::SliderPageStepSub, SB_PAGEUP},
      {QAbstractSlider::SliderPageStepAdd, SB_PAGEDOWN},
      {QAbstractSlider::SliderToMinimum, SB_TOP},
      {QAbstractSlider::SliderToMaximum, SB_BOTTOM},
      {QAbstractSlider::SliderMove, SB_THUMBTRACK},
  };
  for (const auto& row : kActions) {
    if (row.action != action) continue;
    uint16_t position = static_cast<uint16_t>(VScrollBar->sliderPosition());
    if (row.code != SB_THUMBTRACK) VScrollBar->setSliderPosition(VScrollBar->value());
    EvVScroll(row.code, position);
    return;
  }
}

void YMDIChild::OnSubWindowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState) {
  bool wasActive = oldState & Qt::WindowActive, isActive = newState & Qt::WindowActive;
  if (wasActive != isActive) EvMDIActivate(isActive);
  if ((newState & Qt::WindowMinimized) && !(oldState & Qt::WindowMinimized))
    EvSize(SIZE_MINIMIZED, size());
}

void YMDIChild::ResizeSurface(const QSize& size) {
  QImage next(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  next.fill(Qt::white);
  QPainter(&next).drawImage(0, 0, SurfaceImage);
  SurfaceImage = next;
}

void YMDIChild::paintEvent(QPaintEvent* event) {
  if (!PendingPaint.isEmpty()) {
    QRect rect = PendingPaint.boundingRect();
    PendingPaint = QRegion();
    YDC dc(&SurfaceImage);
    Paint(dc, true, rect);
  }
  QPainter painter(this);
  painter.drawImage(event->rect(), SurfaceImage, event->rect());
  if (CaretShown()) {
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(CaretRect(), Qt::white);
  }
}

void YMDIChild::keyPressEvent(QKeyEvent* event) {
  KeyMessageScope scope(event->modifiers());
  uint16_t repeat = 1, flags = event->isAutoRepeat() ? 0x4000 : 0;
  EvKeyDown(VirtualKeyFromQt(event->key()), repeat, flags);
  // The original sends a key's characters as their own messages, one per
  // byte of the Shift-JIS text.
  for (char c : CharactersOf(event))
    EvChar(static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(c))), repeat, flags);
}

// Text composed by an input method arrives as the characters of its bytes,
// as the original's input method delivered a committed text.
void YMDIChild::inputMethodEvent(QInputMethodEvent* event) {
  for (char c : QStringToSjis(event->commitString()))
    EvChar(static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(c))), 1, 0);
  event->accept();
}

void YMDIChild::keyReleaseEvent(QKeyEvent* event) {
  KeyMessageScope scope(event->modifiers());
  EvKeyUp(VirtualKeyFromQt(event->key()), 1, 0xC000);
}

void YMDIChild::wheelEvent(QWheelEvent* event) {
  constexpr int kNotch = 120, kLinesPerNotch = 3;
  WheelRemainder += event->angleDelta().y();
  for (; WheelRemainder >= kNotch; WheelRemainder -= kNotch)
    for (int i = 0; i < kLinesPerNotch; ++i) EvVScroll(SB_LINEUP, 0);
  for (; WheelRemainder <= -kNotch; WheelRemainder += kNotch)
    for (int i = 0; i < kLinesPerNotch; ++i) EvVScroll(SB_LINEDOWN, 0);
  event->accept();
}

bool YMDIChild::eventFilter(QObject* watched, QEvent* event) {
  if (watched == VScrollBar && event->type() == QEvent::Wheel) {
    wheelEvent(static_cast<QWheelEvent*>(event));
    return true;
  }
  if (watched == Frame && event->type() == QEvent::Close && !EvSysClose()) {
    event->ignore();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void YMDIChild::focusInEvent(QFocusEvent*) { EvSetFocus(); }
void YMDIChild::focusOutEvent(QFocusEvent*) { EvKillFocus(); }

void YMDIChild::resizeEvent(QResizeEvent* event) {
  ResizeSurface(event->size());
  PendingPaint += rect();
  EvSize(IsIconic() ? SIZE_MINIMIZED : IsZoomed() ? SIZE_MAXIMIZED : SIZE_RESTORED, event->size());
}

void YMDIChild::timerEvent(QTimerEvent* event) {
  for (const auto& [id, qtId] : QtTimerOfId)
    if (qtId == event->timerId()) {
      EvTimer(id);
      return;
    }
}

void YMDIChild::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) EvLButtonDown(ModKeysOf(event), event->pos());
}

void YMDIChild::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) EvLButtonUp(ModKeysOf(event), event->pos());
}
