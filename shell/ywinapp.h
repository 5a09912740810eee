// YWinApp: the application object over Qt's application. Commands that no
// window answers reach its response table last; its idle pass runs the
// command enablers once the event queue is empty.
#pragma once

#include <QApplication>

#include "shell/response_table.h"

class YMDIFrame;

class YWinApp : public QApplication {
public:
    YWinApp(const char* name, int& argc, char** argv);
    ~YWinApp() override;

    // Builds the main window (InitMainWindow), makes it, runs the message loop.
    int Run();
    // Builds the main window; the class library calls it when the
    // application starts running.
    virtual void InitMainWindow() { }
    virtual bool Find(CommandEvent& event) { return false; }
    // The class library's idle processing: the command enablers.
    virtual void IdleAction() { }
    YMDIFrame* GetMainWindow() const { return MainWindow; }

protected:
    void SetMainWindow(YMDIFrame* frame) { MainWindow = frame; }

private:
    YMDIFrame* MainWindow = nullptr;
};

// The application's idle pass, once the events waiting now are handled.
void ScheduleIdleAction();
