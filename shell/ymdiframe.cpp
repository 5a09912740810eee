/*
 * Main window that holds the MDI client as its central widget and routes commands and window
 * events to overridable handlers. A command goes first to the active child, then the client, then
 * the frame, then the application, and the first one whose Find takes it ends the search. A close
 * is queued to the event loop and guarded by flags. closeEvent asks CanClose and, only if it
 * agrees, marks the frame destroyed and calls EvDestroy once.
 */
#include "shell/ymdiframe.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include "shell/mdi_client.h"
#include "shell/sjis_text.h"
#include "shell/ymdichild.h"
#include "shell/ywinapp.h"

YMDIFrame::YMDIFrame(const char* title, uint16_t, QMdiArea* client, bool)
    : Client(client)
{
    setWindowTitle(SjisToQString(title));
    setCentralWidget(client);
}

YMDIFrame::~YMDIFrame() = default;

void YMDIFrame::Create()
{
    SetupWindow();
    show();
    // Without a window manager nobody else gives the new frame the keyboard.
    activateWindow();
}

// At most one close is queued. Calls made while one is pending, while CanClose runs, or after
// destruction do nothing.
void YMDIFrame::CloseWindow(int)
{
    if (ClosePending || Closing || Destroyed)
        return;
    ClosePending = true;
    QTimer::singleShot(0, this, [this] {
        ClosePending = false;
        close();
    });
}

YMDIChild* YMDIFrame::ActiveChild() const
{
    QMdiSubWindow* active = Client->activeSubWindow();
    // The sub-window's widget is the holder that Create builds around the child, so the child is
    // searched for inside it.
    return active ? active->widget()->findChild<YMDIChild*>() : nullptr;
}

bool YMDIFrame::Dispatch(CommandEvent& event)
{
    YMDIChild* child = ActiveChild();
    if (child && child->Find(event))
        return true;
    auto* client = dynamic_cast<YMDIClient*>(Client);
    if (client && client->Find(event))
        return true;
    if (Find(event))
        return true;
    auto* app = dynamic_cast<YWinApp*>(QCoreApplication::instance());
    return app && app->Find(event);
}

bool YMDIFrame::ProcessCommand(uint16_t id)
{
    CommandEvent event{id, CommandEvent::Execute};
    return Dispatch(event);
}

bool YMDIFrame::IsCommandEnabled(uint16_t id)
{
    CommandEvent event{id, CommandEvent::Enable};
    // An id that no handler takes reads as disabled, whatever Enabled holds.
    return Dispatch(event) && event.Enabled;
}

void YMDIFrame::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    EvPaint();
}

void YMDIFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The client covers the frame, so its first paint may never reach the
    // frame itself: the first paint is also run once the frame shows, unless
    // it was closed meanwhile.
    QTimer::singleShot(0, this, [this] {
        if (!Destroyed)
            EvPaint();
    });
}

void YMDIFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    EvSize(event->size());
}

void YMDIFrame::closeEvent(QCloseEvent* event)
{
    if (Destroyed)
        return;
    // Closing is true while CanClose runs, so a CloseWindow call from inside it queues no second
    // close.
    Closing = true;
    bool agreed = CanClose();
    Closing = false;
    if (!agreed) {
        event->ignore();
        return;
    }
    // Destroyed is set before EvDestroy, so the queued first paint and any later closeEvent do
    // nothing.
    Destroyed = true;
    EvDestroy();
    event->accept();
}
