// The tree's scroll bar, the separator between the tree and the pane with
// its drag, and the help pop-up.
#include "iowindow/window/io_splitter.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "iowindow/store/io_def_store.h"
#include "iowindow/window/io_pane.h"
#include "iowindow/window/io_window.h"
#include "iowindow/window/io_window_state.h"
#include "shell/project_file.h"
#include "shell/sjis_text.h"

// Three helper widgets of the I/O window: a tree scroll bar that hands the focus back to the
// window, a separator the user drags to set the tree's width, and a tool window that paints help
// read by offset from the definition file. A drag runs EvLButtonDown, then any number of
// EvMouseMove calls. It ends with EvLButtonUp, which stores the band's left edge in
// IOSplitterPosition and the window's SplitterPos and lays out the children again, or with
// CancelDrag when the grab is lost. The scroll bar starts hidden and shows only while
// ScrollBarShown is 1.
TIOscrlbar::TIOscrlbar(TIOWindow* window)
    : QScrollBar(Qt::Vertical, window)
    , Window(window)
{
    setFocusPolicy(Qt::NoFocus);
    setRange(0, 1000);
    hide();
}

void TIOscrlbar::UpdateVisibility()
{
    setVisible(ScrollBarShown == 1);
    update();
}

// The scroll bar never keeps the focus: the window's keys go on working.
void TIOscrlbar::focusInEvent(QFocusEvent*) { Window->setFocus(); }

TIOSeparater::TIOSeparater(TIOWindow* window)
    : QWidget(window)
    , Window(window)
{
    setCursor(Qt::SizeHorCursor);
    // paintEvent fills every pixel, so Qt skips erasing the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TIOSeparater::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
}

void TIOSeparater::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        EvLButtonDown(event->position().toPoint());
}
void TIOSeparater::mouseMoveEvent(QMouseEvent* event) { EvMouseMove(event->position().toPoint()); }
void TIOSeparater::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        EvLButtonUp();
}

// Another window took the mouse while the button was held.
bool TIOSeparater::event(QEvent* event)
{
    if (event->type() == QEvent::UngrabMouse && Dragging)
        CancelDrag();
    return QWidget::event(event);
}

// The band, in the I/O window's coordinates: only it moves during a drag.
void TIOSeparater::DrawDragLine()
{
    // The band is a child of the window rather than the separator, so it can move over both tree
    // and pane; mouse events pass through it.
    if (!Band) {
        Band = new QWidget(Window);
        Band->setAttribute(Qt::WA_TransparentForMouseEvents);
        Band->setStyleSheet("background-color: rgb(127, 127, 127);");
    }
    Band->setGeometry(DragLineX - BarWidth / 2, DragLineTop, BarWidth, BarHeight);
    Band->setVisible(Dragging != 0);
    Band->raise();
}

void TIOSeparater::EvLButtonDown(const QPoint&)
{
    if (Dragging)
        return;
    // The grab keeps the moves and the release coming here after the pointer leaves the narrow
    // separator.
    grabMouse();
    Dragging = 1;
    BarWidth = width();
    BarHeight = height();
    DragLineX = x() + BarWidth / 2;
    DragLineTop = y();
    int c = std::max(1, fontMetrics().averageCharWidth());
    int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // With 8-pixel characters, a 16-pixel scroll bar and a 600-pixel window, the band's left edge
    // may range from 40 to 544.
    DragMinX = 5 * c;
    DragMaxX = Window->width() - scrollBar - 5 * c;
    DrawDragLine();
}

void TIOSeparater::EvMouseMove(const QPoint& point)
{
    if (!Dragging)
        return;
    // The upper bound is raised to DragMinX in a window too narrow for both limits, since clamp
    // needs its low bound not above its high bound.
    int left = std::clamp(mapTo(Window, point).x(), DragMinX, std::max(DragMinX, DragMaxX));
    DragLineX = left + BarWidth / 2;
    DrawDragLine();
}

void TIOSeparater::EvLButtonUp()
{
    if (!Dragging)
        return;
    Dragging = 0;
    releaseMouse();
    DrawDragLine();
    int left = DragLineX - BarWidth / 2;
    IOSplitterPosition = static_cast<uint16_t>(left);
    Window->SplitterPos = IOSplitterPosition;
    Window->LayoutChildren(Window->size());
}

void TIOSeparater::CancelDrag()
{
    Dragging = 0;
    DrawDragLine();
}

TIOHelp::TIOHelp(TIOWindow* window)
    : QWidget(window, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , Window(window)
{
    setWindowTitle("I/O HELP");
    hide();
}

std::vector<std::string> TIOHelp::Lines() const
{
    std::vector<std::string> lines;
    if (!HelpOffset)
        return lines;
    IoHelpSeek(HelpOffset);
    // Reads at most 200 lines, including the one flagged as last.
    for (int i = 0; i < 200; ++i) {
        char line[200];
        int last = IoHelpNextLine(line, sizeof line);
        lines.emplace_back(line);
        if (last)
            break;
    }
    return lines;
}

// The help is read again from the definition file at every paint.
void TIOHelp::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    if (!HelpOffset)
        return;
    if (Window->Font)
        painter.setFont(*Window->Font);
    int h = painter.fontMetrics().height();
    int y = 0;
    for (const std::string& line : Lines()) {
        painter.drawText(0, y + painter.fontMetrics().ascent(), SjisToQString(line.c_str()));
        y += h;
    }
}

// The user's close only hides the pop-up; the next help places it afresh.
void TIOHelp::closeEvent(QCloseEvent* event)
{
    // IoWindowClosing is set by the window's CanClose, and only then is the close accepted.
    if (IoWindowClosing == 1) {
        event->accept();
        return;
    }
    hide();
    HelpOffset = 0;
    event->ignore();
}
