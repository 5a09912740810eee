#include "shell/mdiapp.h"

#include <QCoreApplication>
#include <QFile>
#include <QToolBar>
#include <cstring>
#include <unistd.h>

#include "engine/options.h"
#include "platform/system/files.h"
#include "engine/handover.h"
#include "shell/bars.h"
#include "shell/command_ids.h"
#include "shell/engine_tick.h"
#include "shell/frame.h"
#include "shell/mdi_client.h"
#include "shell/plugin_thread_calls.h"
#include "shell/message_boxes.h"
#include "shell/project_file.h"
#include "shell/sjis_text.h"
#include "shell/status_bar.h"
#include "shell/window_icons.h"
#include "shell/ystring.h"
#include "target/plugin_bridge.h"
#include "target/run_control.h"

char ProgramDirectory[kProgramDirectorySize];
const char* const FrameTitle = "VELDRIN-VR4120-TK";
uint8_t BarStateFlags;
uint8_t StatusBarShown = 1;

namespace {

constexpr const char* kAlreadyRunning =
    "\x82\xB7\x82\xC5\x82\xC9VELDRIN\x82\xAA\x8B\x4E\x93\xAE\x82\xB5\x82\xC4\x82\xA2\x82\xDC"
    "\x82\xB7";   // すでにVELDRINが起動しています

void ShowOptionError(const std::string& commandLine)
{
    ShowMessageBox(nullptr, commandLine.c_str(), "OPTION ERROR", MB_ICONSTOP);
}

}   // namespace

bool BuildEngineOptionText(std::string commandLine)
{
    EngineOptionText[0] = 0;
    if (commandLine.empty())
        return true;
    std::string original = commandLine, directory, responseFile;
    int found = TakeShellOption(commandLine, "-D", directory);
    if (found < 0)
        return ShowOptionError(original), false;
    // A directory that cannot be entered is ignored.
    if (found && !directory.empty() && chdir(ResolveFileName(directory.c_str()).c_str()) != 0)
        directory.clear();
    int response = TakeShellOption(commandLine, "@", responseFile);
    if (response < 0)
        return ShowOptionError(original), false;
    std::string text = " " + commandLine + " ";
    if (!AppendEngineOptionText(text.c_str()))
        return ShowOptionError(original), false;
    return !response || AppendResponseFile(responseFile.c_str());
}

// A bar goes to the frame's top or right edge, in a row (or column) of its
// own, and out of sight unless shown.
void PlaceBar(VD_Frame& frame, QToolBar* bar, bool atRight, bool shown)
{
    Qt::ToolBarArea area = atRight ? Qt::RightToolBarArea : Qt::TopToolBarArea;
    frame.addToolBarBreak(area);
    frame.addToolBar(area, bar);
    bar->setOrientation(atRight ? Qt::Vertical : Qt::Horizontal);
    bar->setVisible(shown);
}

void TMDIApp::PlaceBars(bool toolBarShown, bool windowBarShown)
{
    // Out first: a bar added again goes after those that stayed.
    Frame->removeToolBar(ToolBar);
    Frame->removeToolBar(WindowBar);
    PlaceBar(*Frame, ToolBar, ToolBarAtRight, toolBarShown);
    PlaceBar(*Frame, WindowBar, WindowBarAtRight, windowBarShown);
}

TMDIApp::TMDIApp(const char* name, int& argc, char** argv)
    : YWinApp(name, argc, argv)
{
}

void TMDIApp::InitMainWindow()
{
    Client = new TMDICltNEW;
    Frame = new VD_Frame(FrameTitle, kMainMenuId, Client, true);
    SetMainWindow(Frame);
    Frame->setWindowIcon(DebuggerIcon(kApplicationIconId));
    HintMode = kHintOnEnter;
    ToolBarAtRight = (BarStateFlags & kToolBarRight) != 0;
    WindowBarAtRight = (BarStateFlags & kWindowBarRight) != 0;
    ToolBar = BuildToolBar(Frame, ToolBarAtRight);
    WindowBar = BuildWindowBar(Frame, WindowBarAtRight);
    PlaceBars(BarStateFlags & kToolBarShown, BarStateFlags & kWindowBarShown);
    MainStatusBar = new TVDStatusBar;
    Frame->setStatusBar(MainStatusBar);
    MainStatusBar->setVisible(StatusBarShown != 0);
    LoadDialogData.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_SHOWHELP;
    // By its full path in the program directory; a missing plug-in changes nothing.
    CarryPluginCallsToTheInterface();
    LoadPlugin(QFile::encodeName(SjisToQString(ProgramDirectory)).constData(), AppInstanceHandle, 0);
}

// The idle pass runs the enablers, as the class library does: those of the
// bars' buttons and the force-break one; the tick waits for it, so that the
// menus follow a change of the run state first.
void TMDIApp::IdleAction()
{
    for (QToolBar* bar : {ToolBar, WindowBar})
        if (bar && bar->isVisible())
            UpdateBarButtons(bar);
    if (Frame)
        Frame->IsCommandEnabled(kCmForceBreak);
    GuiIdleFlag = 1;
}

// As in the class library's message loop, an input, focus or timer message
// is followed by one idle pass once the messages waiting are handled.
bool TMDIApp::notify(QObject* receiver, QEvent* event)
{
    QEvent::Type type = event->type();   // the event may be gone once delivered
    bool handled = YWinApp::notify(receiver, event);
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::FocusIn:
    case QEvent::Timer:
        ScheduleIdleAction();
        break;
    default:
        break;
    }
    return handled;
}

int OwlMain(int argc, char** argv)
{
    TMDIApp app("VD_WIN", argc, argv);
    // The program's own path, absolute even when it was started through PATH.
    SetProgramDirectory(QStringToSjis(QCoreApplication::applicationFilePath()).constData());
    if (!TakeSingleInstanceLock(FrameTitle)) {
        ShowMessageBox(nullptr, kAlreadyRunning, "VELDRIN ERROR", MB_ICONSTOP);
        return -1;
    }
    RemoveSaveLeftovers();
    if (!BuildEngineOptionText(YString(argc, argv)))
        return -1;
    return app.Run();
}
