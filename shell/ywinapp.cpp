/*
 * Runs the application: Run has InitMainWindow set the main window, creates it and enters Qt's
 * event loop, and the destructor deletes that window. ScheduleIdleAction keeps at most one idle
 * call queued at a time.
 */
#include "shell/ywinapp.h"

#include <QTimer>

#include "shell/class_library_language.h"
#include "shell/ymdiframe.h"

namespace {
bool IdleScheduled = false;
}

YWinApp::YWinApp(const char* name, int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(name);
    setQuitOnLastWindowClosed(true);
    InstallClassLibraryTranslations(*this);
}

YWinApp::~YWinApp() { delete MainWindow; }

int YWinApp::Run()
{
    InitMainWindow();
    if (MainWindow == nullptr)
        return -1;
    MainWindow->Create();
    return exec();
}

// A zero timer fires once the window system's events are all handled.
void ScheduleIdleAction()
{
    auto* app = dynamic_cast<YWinApp*>(QCoreApplication::instance());
    if (app == nullptr || IdleScheduled)
        return;
    IdleScheduled = true;
    QTimer::singleShot(0, app, [app] {
        // The flag is cleared before IdleAction runs, so IdleAction may itself schedule the next
        // pass.
        IdleScheduled = false;
        app->IdleAction();
    });
}
