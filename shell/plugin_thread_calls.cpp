// A call of the plug-in from a thread of its own wakes the interface's
// thread through its event queue, which serves the calls there; those the
// engine cannot take yet are served again a little later.
#include "shell/plugin_thread_calls.h"

#include <QCoreApplication>
#include <QTimer>

#include "target/plugin_bridge.h"

namespace {

constexpr int kRetryMilliseconds = 20;

bool RetryScheduled = false;

void ServeCalls()
{
    if (!ServePluginThreadCalls() || RetryScheduled)
        return;
    RetryScheduled = true;
    QTimer::singleShot(kRetryMilliseconds, QCoreApplication::instance(), [] {
        RetryScheduled = false;
        ServeCalls();
    });
}

// On the plug-in's thread: posting an event is safe from any thread.
void WakeInterface()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, ServeCalls, Qt::QueuedConnection);
}

}   // namespace

void CarryPluginCallsToTheInterface() { SetPluginCallWaker(WakeInterface); }
