// The small windows of the I/O window: the tree's scroll bar, the separator
// the user drags to change the tree's width, and the help pop-up.
#pragma once

#include <QScrollBar>
#include <QWidget>
#include <cstdint>

class TIOWindow;

class TIOscrlbar : public QScrollBar {
public:
    explicit TIOscrlbar(TIOWindow* window);
    uint16_t ScrollBarShown = 0;
    void UpdateVisibility();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    TIOWindow* Window;
};

class TIOSeparater : public QWidget {
public:
    explicit TIOSeparater(TIOWindow* window);

    uint32_t Dragging = 0;
    int32_t DragLineX = 0, DragLineTop = 0;
    int32_t BarWidth = 0, BarHeight = 0;
    int32_t DragMinX = 0, DragMaxX = 0;

    // The drag, in the separator's own coordinates (the mouse handlers call
    // these; the tests drive them).
    void EvLButtonDown(const QPoint& point);
    void EvMouseMove(const QPoint& point);
    void EvLButtonUp();
    // The capture went elsewhere: the drag ends where it was, nothing moves.
    void CancelDrag();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void DrawDragLine();
    TIOWindow* Window;
    QWidget* Band = nullptr;   // the band shown while dragging
};

class TIOHelp : public QWidget {
public:
    explicit TIOHelp(TIOWindow* window);
    uint32_t HelpOffset = 0;
    // The lines the pop-up paints, as read from the definition file.
    std::vector<std::string> Lines() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TIOWindow* Window;
};
