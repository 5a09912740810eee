#include "shell/ymdichild.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include "shell/sjis_text.h"
#include "shell/virtual_keys.h"
#include "shell/ydc.h"

namespace {

// Set while a key or mouse message is handled, so that KeyState reads its
// modifiers.
bool InInputMessage = false;
Qt::KeyboardModifiers InputMessageModifiers;

uint16_t ModKeysOf(const QMouseEvent* event)
{
    uint16_t keys = 0;
    if (event->buttons() & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (event->buttons() & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (event->modifiers() & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier)
        keys |= MK_CONTROL;
    return keys;
}

bool AltAlone(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier);
}

// The characters a key sends, as the original's keyboard gives them: none
// for Delete, for Alt keys (system characters for the menu) and Ctrl+Alt
// keys; with Ctrl only the control characters (Ctrl+letter, Ctrl+[ \ ],
// Ctrl+Enter, Ctrl+Backspace), so that Ctrl+Tab or Ctrl+digit type nothing.
QByteArray CharactersOf(const QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete || (event->modifiers() & Qt::AltModifier))
        return {};
    if (!(event->modifiers() & Qt::ControlModifier))
        return QStringToSjis(event->text());
    static const struct {
        int qtKey;
        char character;
    } kControlKeys[] = {{Qt::Key_BracketLeft, 0x1B}, {Qt::Key_Backslash, 0x1C}, {Qt::Key_BracketRight, 0x1D},
                        {Qt::Key_Return, 0x0A},      {Qt::Key_Enter, 0x0A},     {Qt::Key_Backspace, 0x7F}};
    int key = event->key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QByteArray(1, static_cast<char>(key - Qt::Key_A + 1));
    for (const auto& row : kControlKeys)
        if (row.qtKey == key)
            return QByteArray(1, row.character);
    return {};
}

uint16_t SignExtended(char c) { return static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(c))); }

// The active window was activated before the window that goes was hidden
// (an inspect window gives the keyboard to its owner first), and its title
// and border were drawn active then; on the screen they were seen left drawn
// inactive all the same. They are drawn again once the other has gone.
void RedrawActiveFrame(QMdiArea* client)
{
    if (QMdiSubWindow* active = client->activeSubWindow())
        active->update(QRegion(active->rect()) - active->contentsRect());
}

}   // namespace

InputMessageScope::InputMessageScope(Qt::KeyboardModifiers modifiers)
{
    InInputMessage = true;
    InputMessageModifiers = modifiers;
}

InputMessageScope::~InputMessageScope() { InInputMessage = false; }

Qt::KeyboardModifiers YMDIChild::KeyState()
{
    return InInputMessage ? InputMessageModifiers : QGuiApplication::keyboardModifiers();
}

YMDIChild::YMDIChild(QMdiArea* parent, const char* title, QWidget* clientWindow)
    : QWidget(nullptr)
    , Client(parent)
{
    setWindowTitle(SjisToQString(title));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    setMouseTracking(true);
    if (clientWindow) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(clientWindow);
    }
}

YMDIChild::~YMDIChild() = default;

void YMDIChild::Create()
{
    QWidget* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(this, 1);
    if (Attr.Style & WS_VSCROLL) {
        auto* bar = new QScrollBar(Qt::Vertical, holder);
        bar->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(bar);
        AttachScrollBar(bar);
    }
    holder->setFocusProxy(this);
    Frame = Client->addSubWindow(holder);
    // The window goes only through Destroy, which deletes it itself.
    Frame->setAttribute(Qt::WA_DeleteOnClose, false);
    Frame->setWindowTitle(windowTitle());
    MoveWindow(QRect(Attr.X, Attr.Y, Attr.W, Attr.H));
    connect(Frame, &QMdiSubWindow::windowStateChanged, this, &YMDIChild::OnSubWindowStateChanged);
    Frame->installEventFilter(this);
    EvCreate();
    if (Attr.Style & WS_MINIMIZE)
        Minimize();
    else if (Attr.Style & WS_MAXIMIZE)
        Frame->showMaximized();
    else
        Frame->show();
}

void YMDIChild::AttachScrollBar(QScrollBar* bar)
{
    VScrollBar = bar;
    connect(bar, &QScrollBar::actionTriggered, this, &YMDIChild::OnScrollAction);
    bar->installEventFilter(this);   // its wheel scrolls the window
    connect(bar, &QScrollBar::sliderReleased, this,
            [this, bar] { EvVScroll(SB_THUMBPOSITION, static_cast<uint16_t>(bar->sliderPosition())); });
}

void YMDIChild::Destroy()
{
    if (Destroyed)
        return;
    Destroyed = true;
    EvDestroy();
    for (const auto& [id, qtId] : QtTimerOfId)
        killTimer(qtId);
    QtTimerOfId.clear();
    if (Frame) {
        Frame->removeEventFilter(this);
        Frame->hide();
        Frame->deleteLater();   // takes this window with it
        RedrawActiveFrame(Client);
    } else {
        deleteLater();
    }
}

void YMDIChild::EvSysCommand(uint16_t command)
{
    if (Frame == nullptr)
        return;
    switch (command) {
    case SC_MINIMIZE:
        Minimize();
        break;
    case SC_MAXIMIZE:
        Maximize();
        break;
    case SC_RESTORE:
        Restore();
        break;
    case SC_CLOSE:
        Destroy();
        break;
    default:
        break;
    }
}

void YMDIChild::SetCaption(const char* title)
{
    setWindowTitle(SjisToQString(title));
    if (Frame)
        Frame->setWindowTitle(windowTitle());
}

void YMDIChild::SetIcon(const QIcon& icon)
{
    setWindowIcon(icon);
    if (Frame)
        Frame->setWindowIcon(icon);
}

bool YMDIChild::IsIconic() const { return Frame && Frame->isMinimized(); }
bool YMDIChild::IsZoomed() const
{
    if (Frame == nullptr)
        return false;
    return Frame->isMaximized() ||
        (ReportedMaximized && Frame->geometry() == QRect(QPoint(0, 0), Client->viewport()->size()));
}
bool YMDIChild::IsActive() const { return Frame && Client->activeSubWindow() == Frame; }

void YMDIChild::BringToTop()
{
    if (Frame == nullptr)
        return;
    Frame->raise();
    Client->setActiveSubWindow(Frame);
}

namespace {

// How far the view must scroll along one axis to show [first, last] of a
// window, its start first when the view is too small for both.
int ScrollDistance(int first, int last, int viewFirst, int viewLast)
{
    int distance = 0;
    if (last > viewLast)
        distance = last - viewLast;
    if (first - distance < viewFirst)
        distance = first - viewFirst;
    return distance;
}

}   // namespace

void YMDIChild::ScrollIntoView()
{
    if (Frame == nullptr || Frame->isMinimized() || Frame->isMaximized())
        return;
    QRect view = Client->viewport()->rect(), place = Frame->geometry();
    QScrollBar* across = Client->horizontalScrollBar();
    QScrollBar* down = Client->verticalScrollBar();
    across->setValue(across->value() + ScrollDistance(place.left(), place.right(), view.left(), view.right()));
    down->setValue(down->value() + ScrollDistance(place.top(), place.bottom(), view.top(), view.bottom()));
}

void YMDIChild::Minimize()
{
    if (Frame == nullptr)
        return;
    MinimizingItself = true;
    Frame->showMinimized();
    MinimizingItself = false;
}

void YMDIChild::Maximize()
{
    if (Frame)
        Frame->showMaximized();
}

void YMDIChild::Restore()
{
    if (Frame)
        Frame->showNormal();
}

void YMDIChild::Hide()
{
    if (Frame)
        Frame->hide();
}

QRect YMDIChild::WindowRect() const { return Frame ? Frame->geometry() : QRect(); }

void YMDIChild::MoveWindow(const QRect& rect)
{
    if (Frame)
        Frame->setGeometry(FittedPlace(rect));
}

QSize YMDIChild::ScreenSize() const
{
    QScreen* screen = Client->screen() ? Client->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->virtualSize() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

QRect YMDIChild::FittedPlace(const QRect& rect) const
{
    return QRect(rect.topLeft(), rect.size().expandedTo(Frame->minimumSizeHint()).boundedTo(ScreenSize()));
}

QPoint YMDIChild::MapToClientArea(const QPoint& point) const { return mapTo(Client->viewport(), point); }

void YMDIChild::ShowSurface(const QRect& rect)
{
    if (rect.isNull())
        update();
    else
        update(rect);
}

void YMDIChild::InvalidateRect(const QRect& rect)
{
    PendingPaint += rect.intersected(QRect(QPoint(0, 0), SurfaceImage.size()));
    update(rect);
}

void YMDIChild::UpdateWindow()
{
    // Painting in the middle of a resize would go to a backing store that Qt
    // is about to replace; the update queued by InvalidateRect paints then.
    // A paint in progress paints what is invalidated meanwhile itself.
    if (!PendingPaint.isEmpty() && !InResize && !InPaint && isVisible())
        repaint(PendingPaint);
}

void YMDIChild::ValidateRect(const QRect& rect) { PendingPaint -= rect; }

void YMDIChild::CreateCaret(int width, int height)
{
    CaretExists = true;
    CaretVisible = false;
    CaretSize = QSize(width, height);
}

void YMDIChild::DestroyCaret()
{
    if (CaretExists && CaretVisible)
        update(CaretRect());
    CaretExists = CaretVisible = false;
}

void YMDIChild::SetCaretPos(int x, int y)
{
    if (CaretExists && CaretVisible)
        update(CaretRect());
    CaretPos = QPoint(x, y);
    if (CaretExists && CaretVisible)
        update(CaretRect());
}

void YMDIChild::ShowCaret()
{
    if (!CaretExists || CaretVisible)
        return;
    CaretVisible = true;
    update(CaretRect());
}

void YMDIChild::HideCaret()
{
    if (!CaretExists || !CaretVisible)
        return;
    CaretVisible = false;
    update(CaretRect());
}

void YMDIChild::SetTimer(int id, int ms)
{
    KillTimer(id);
    QtTimerOfId[id] = startTimer(ms);
}

void YMDIChild::KillTimer(int id)
{
    auto it = QtTimerOfId.find(id);
    if (it == QtTimerOfId.end())
        return;
    killTimer(it->second);
    QtTimerOfId.erase(it);
}

void YMDIChild::PostTimer(int id)
{
    QTimer::singleShot(0, this, [this, id] {
        if (!Destroyed)
            EvTimer(id);
    });
}

void YMDIChild::SetScrollRange(int minimum, int maximum, bool)
{
    if (VScrollBar)
        VScrollBar->setRange(minimum, maximum);
}

void YMDIChild::SetScrollPos(int position, bool)
{
    if (VScrollBar)
        VScrollBar->setValue(position);
}

int YMDIChild::GetScrollPos() const { return VScrollBar ? VScrollBar->value() : 0; }

void YMDIChild::ShowScrollBar(bool show)
{
    if (VScrollBar == nullptr || VScrollBar->isHidden() != show)
        return;
    // In a resize that the holder's layout gives the window, that layout goes
    // on to place the bar where it was before it was shown or hidden (showing
    // it sizes the window anew inside): it places both again once done. A
    // bar that its window places itself has no layout to ask.
    const bool resizing = InResize;
    VScrollBar->setVisible(show);
    if (resizing)
        QTimer::singleShot(0, VScrollBar, [bar = VScrollBar] {
            QWidget* holder = bar->parentWidget();
            QLayout* layout = holder ? holder->layout() : nullptr;
            if (layout == nullptr)
                return;
            layout->invalidate();
            layout->activate();
        });
}

bool YMDIChild::ScrollBarShown() const { return VScrollBar && !VScrollBar->isHidden(); }

void YMDIChild::OnScrollAction(int action)
{
    // As on the original, the bar moves only when the window sets its position.
    static const struct {
        int action;
        uint16_t code;
    } kActions[] = {
        {QAbstractSlider::SliderSingleStepSub, SB_LINEUP}, {QAbstractSlider::SliderSingleStepAdd, SB_LINEDOWN},
        {QAbstractSlider::SliderPageStepSub, SB_PAGEUP},   {QAbstractSlider::SliderPageStepAdd, SB_PAGEDOWN},
        {QAbstractSlider::SliderToMinimum, SB_TOP},        {QAbstractSlider::SliderToMaximum, SB_BOTTOM},
        {QAbstractSlider::SliderMove, SB_THUMBTRACK},
    };
    for (const auto& row : kActions) {
        if (row.action != action)
            continue;
        uint16_t position = static_cast<uint16_t>(VScrollBar->sliderPosition());
        if (row.code != SB_THUMBTRACK)
            VScrollBar->setSliderPosition(VScrollBar->value());
        EvVScroll(row.code, position);
        return;
    }
}

void YMDIChild::OnSubWindowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState)
{
    bool wasActive = oldState & Qt::WindowActive, isActive = newState & Qt::WindowActive;
    bool wasMinimized = oldState & Qt::WindowMinimized, isMinimized = newState & Qt::WindowMinimized;
    ReportedMaximized = newState & Qt::WindowMaximized;
    if (isMinimized && !wasMinimized)
        EvSize(SIZE_MINIMIZED, size());
    if (wasMinimized && !isMinimized) {
        // A restored window may come back at its old size, without a resize,
        // or get its size only after this: its size counts once it settled.
        QTimer::singleShot(0, this, [this] {
            if (Destroyed || IsIconic())
                return;
            EvSize(IsZoomed() ? SIZE_MAXIMIZED : SIZE_RESTORED, size());
            Invalidate();
        });
    }
    if (wasActive == isActive)
        return;
    EvMDIActivate(isActive);
    // The active window takes the keyboard however it came forward: the
    // window bar restores an icon without a click in the window.
    if (isActive && !Destroyed && !IsIconic() && !hasFocus())
        setFocus(Qt::ActiveWindowFocusReason);
}

void YMDIChild::ResizeSurface(const QSize& size)
{
    QImage next(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    next.fill(Qt::white);
    QPainter(&next).drawImage(0, 0, SurfaceImage);
    SurfaceImage = next;
}

// A window that invalidates itself while it paints (the trace history when
// its rows run past the end of the trace) is painted again at once: Qt
// drops an update asked for during a paint. Parts painted outside this
// paint's region are shown by an update after it.
void YMDIChild::paintEvent(QPaintEvent* event)
{
    constexpr int kPaintPasses = 3;
    QRegion painted;
    InPaint = true;
    for (int pass = 0; pass < kPaintPasses && !PendingPaint.isEmpty(); ++pass) {
        QRect rect = PendingPaint.boundingRect();
        PendingPaint = QRegion();
        painted += rect;
        YDC dc(&SurfaceImage);
        Paint(dc, true, rect);
    }
    InPaint = false;
    QRegion outside = painted - event->region();
    if (!outside.isEmpty())
        QTimer::singleShot(0, this, [this, outside] {
            if (!Destroyed)
                update(outside);
        });
    QPainter painter(this);
    painter.drawImage(event->rect(), SurfaceImage, event->rect());
    if (CaretShown()) {
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(CaretRect(), Qt::white);
    }
}

void YMDIChild::keyPressEvent(QKeyEvent* event) { DeliverKeyPress(event); }

void YMDIChild::DeliverKeyPress(QKeyEvent* event)
{
    InputMessageScope scope(event->modifiers());
    uint16_t repeat = 1, flags = event->isAutoRepeat() ? 0x4000 : 0;
    uint16_t key = VirtualKeyFromQt(event->key());
    // Alt with a key, and F10, come as system keys on the original.
    if (AltAlone(event->modifiers()) || key == VK_F10)
        EvSysKeyDown(key, repeat, flags);
    else
        EvKeyDown(key, repeat, flags);
    // The original sends a key's characters as their own messages, one per
    // byte of the Shift-JIS text.
    for (char c : CharactersOf(event))
        EvChar(SignExtended(c), repeat, flags);
}

// Text composed by an input method arrives as the characters of its bytes,
// as the original's input method delivered a committed text.
void YMDIChild::inputMethodEvent(QInputMethodEvent* event)
{
    for (char c : QStringToSjis(event->commitString()))
        EvChar(SignExtended(c), 1, 0);
    event->accept();
}

void YMDIChild::keyReleaseEvent(QKeyEvent* event)
{
    InputMessageScope scope(event->modifiers());
    EvKeyUp(VirtualKeyFromQt(event->key()), 1, 0xC000);
}

bool YMDIChild::FilterFrameEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Close:
        // The close box and the system menu's Close are system commands.
        event->ignore();
        EvSysCommand(SC_CLOSE);
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (InputBlocked())
            return true;
        UserSizing = true;
        return false;
    case QEvent::MouseButtonRelease:
        UserSizing = false;
        return false;
    case QEvent::Move:
        EvMove();
        return false;
    case QEvent::Resize:
        if (UserSizing)
            EvSizing();
        return false;
    case QEvent::WindowStateChange:
        return MinimizeAsSystemCommand(static_cast<QWindowStateChangeEvent*>(event));
    case QEvent::KeyPress:
        // An icon's frame keeps the keyboard while its window is hidden; the
        // keys are the window's, as an iconic child's are on the original.
        if (!IsIconic())
            return false;
        DeliverKeyPress(static_cast<QKeyEvent*>(event));
        return true;
    case QEvent::KeyRelease:
        if (!IsIconic())
            return false;
        keyReleaseEvent(static_cast<QKeyEvent*>(event));
        return true;
    default:
        return false;
    }
}

// The frame's minimise button and its menu's Minimise minimise the frame
// themselves: the change is put back before the frame acts on it, and the
// window gets the system command, which it may answer otherwise (an inspect
// window returns to its owner).
bool YMDIChild::MinimizeAsSystemCommand(const QWindowStateChangeEvent* change)
{
    if (PuttingStateBack)
        return true;
    if (MinimizingItself || !Frame->isMinimized() || (change->oldState() & Qt::WindowMinimized))
        return false;
    PuttingStateBack = true;
    Frame->setWindowState(change->oldState());
    PuttingStateBack = false;
    QTimer::singleShot(0, this, [this] {
        if (!Destroyed)
            EvSysCommand(SC_MINIMIZE);
    });
    return true;
}

void YMDIChild::wheelEvent(QWheelEvent* event)
{
    constexpr int kNotch = 120, kLinesPerNotch = 3;
    WheelRemainder += event->angleDelta().y();
    for (; WheelRemainder >= kNotch; WheelRemainder -= kNotch)
        for (int i = 0; i < kLinesPerNotch; ++i)
            EvVScroll(SB_LINEUP, 0);
    for (; WheelRemainder <= -kNotch; WheelRemainder += kNotch)
        for (int i = 0; i < kLinesPerNotch; ++i)
            EvVScroll(SB_LINEDOWN, 0);
    event->accept();
}

bool YMDIChild::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == VScrollBar && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    if (watched == Frame && FilterFrameEvent(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool YMDIChild::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && !(static_cast<QKeyEvent*>(event)->modifiers() & Qt::AltModifier)) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void YMDIChild::focusInEvent(QFocusEvent*) { EvSetFocus(); }
void YMDIChild::focusOutEvent(QFocusEvent*) { EvKillFocus(); }

void YMDIChild::resizeEvent(QResizeEvent* event)
{
    InResize = true;
    ResizeSurface(event->size());
    PendingPaint = QRegion(rect());
    EvSize(IsIconic() ? SIZE_MINIMIZED : IsZoomed() ? SIZE_MAXIMIZED : SIZE_RESTORED, event->size());
    InResize = false;
    update();
}

void YMDIChild::timerEvent(QTimerEvent* event)
{
    for (const auto& [id, qtId] : QtTimerOfId)
        if (qtId == event->timerId()) {
            EvTimer(id);
            return;
        }
}

void YMDIChild::mousePressEvent(QMouseEvent* event)
{
    if (InputBlocked())
        return;
    InputMessageScope scope(event->modifiers());
    QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        EvLButtonDown(ModKeysOf(event), point);
    else if (event->button() == Qt::RightButton)
        EvRButtonDown(ModKeysOf(event), point);
}

void YMDIChild::mouseReleaseEvent(QMouseEvent* event)
{
    if (InputBlocked())
        return;
    InputMessageScope scope(event->modifiers());
    if (event->button() == Qt::LeftButton)
        EvLButtonUp(ModKeysOf(event), event->position().toPoint());
}

void YMDIChild::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (InputBlocked())
        return;
    InputMessageScope scope(event->modifiers());
    QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        EvLButtonDblClk(ModKeysOf(event), point);
    else if (event->button() == Qt::RightButton)
        EvRButtonDblClk(ModKeysOf(event), point);
}

void YMDIChild::mouseMoveEvent(QMouseEvent* event)
{
    if (InputBlocked())
        return;
    InputMessageScope scope(event->modifiers());
    EvMouseMove(ModKeysOf(event), event->position().toPoint());
}
