// The frame's end: the exit question, the layout saved and the emulator
// closed, then the plug-in unloaded, the engine quit and parked, and the
// environment setup program started when the user asked for it.
#include <QDir>
#include <QFile>
#include <cstring>
#include <string>

#include "engine/handover.h"
#include "engine/options.h"
#include "engine/task.h"
#include "platform/system/process.h"
#include "platform/system/string_resource.h"
#include "resources/message_ids.h"
#include "shell/combo_history.h"
#include "shell/frame.h"
#include "shell/mainwindow.h"
#include "shell/mdiapp.h"
#include "shell/message_boxes.h"
#include "shell/project_file.h"
#include "shell/sjis_text.h"
#include "shell/vdwindow.h"
#include "shell/window_layout.h"
#include "target/flash_buffer.h"
#include "target/plugin_bridge.h"
#include "target/run_control.h"

namespace {

constexpr unsigned kStringSetupFailed = 2391;
constexpr int kQuitResumes = 10;
constexpr const char* kSetupProgram = "zodarovo";
constexpr const char* kProjectFileName = "RVDVR4120T.YPJ";
constexpr const char* kSetupModel = "/VR4120T";

int AskQuestion(QWidget* owner, unsigned string)
{
    char text[512];
    LoadStringResource(string, text, sizeof text);
    return ShowMessageBox(owner, text, "Exit VELDRIN", MB_OKCANCEL | MB_ICONINFORMATION | MB_TASKMODAL);
}

void FreeHistories()
{
    for (TComboBoxData** history :
         {&InspectChangeHistory, &InspectRangeHistory, &ExpressionHistory, &BreakpointHistory, &FindHistory}) {
        delete *history;
        *history = nullptr;
    }
}

void DestroyDebugWindows()
{
    for (TVDWindow* window : DebugWindowTable)
        if (window)
            window->Destroy();
}

}   // namespace

// The exit question; unwritten flash sectors have a question of their own.
bool VD_Frame::AskToEnd()
{
    ExecStateCode = ExecState::kExitAsked;
    unsigned question = AnyDirtyFlashSector() ? kStringDirtyFlashExitQuestion : kStringExitConfirm;
    if (AskQuestion(this, question) != IDOK) {
        ExecStateCode = ExecState::kIdle;
        return false;
    }
    return true;
}

bool VD_Frame::ChildrenAgree()
{
    for (TVDWindow* window : DebugWindowTable)
        if (window && !window->CanClose())
            return false;
    return true;
}

bool VD_Frame::CanClose()
{
    if (WindowsCreatedFlag) {
        // After a failed start the engine cannot end normally; the question
        // comes only when flash data would be lost, and the layout is saved
        // all the same.
        bool asked = FatalExitFlags == 0 || AnyDirtyFlashSector();
        if (asked && !AskToEnd())
            return false;
        if (!ChildrenAgree()) {
            ExecStateCode = ExecState::kIdle;
            return false;
        }
        SaveLayoutOnExit();
    }
    EngineExitCleanup();   // the flash write-back buffers
    return true;
}

void VD_Frame::SaveLayoutOnExit()
{
    WindowLayoutRecord& frame = WindowLayoutTable[kFrameLayoutKind];
    if (frame.show == 0) {
        QRect rect = frameGeometry();
        frame.left = rect.left();
        frame.top = rect.top();
        frame.right = rect.left() + rect.width();
        frame.bottom = rect.top() + rect.height();
    }
    SaveLayoutSections({SectionSys, SectionBrk, SectionOpt, SectionDir, SectionPrj, SectionEnd});
    CloseTarget();
}

void VD_Frame::EvDestroy()
{
    UnloadPlugin();
    // The engine saves its history state and parks itself on the quit key.
    if (PendingErrorCode == 0 && FatalExitFlags == 0 && IsEngineStackAllocated()) {
        for (int i = 0; i < kQuitResumes && UiRequestCode != RequestClose; ++i) {
            EngineInputMailbox.EngineKeyCode = KeyQuitCode;
            ResumeDebuggerTask();
            // The one request on the way: a save that failed says so.
            if (UiRequestCode == RequestMessageBox) {
                ShowEngineErrorBox();
                UiRequestCode = 0;
            }
        }
    }
    DestroyDebugWindows();
    FreeEngineStack();
    delete[] LineScratchText;
    delete[] LineScratchAttributes;
    LineScratchText = LineScratchAttributes = nullptr;
    FreeHistories();
    delete[] HelpFilePath;
    HelpFilePath = nullptr;
    delete[] ProjectOptionText;
    delete[] ProjectText;
    ProjectOptionText = ProjectText = nullptr;
    bool launch =
        (SetupAfterFatalStartFlag && ExitRequestedFlag && FatalExitFlags) || (ExitRequestedFlag && FatalExitFlags == 0);
    if (launch && !LaunchSetupProgram(FatalExitFlags == 0)) {
        char text[256];
        LoadStringResource(kStringSetupFailed, text, sizeof text);
        ShowMessageBox(this, text, "VELDRIN ERROR", MB_ICONSTOP);
    }
}

// By its full path in the program's directory, which is also its working
// directory, with the project file of the current directory.
bool LaunchSetupProgram(bool withModel)
{
    std::string project = QFile::encodeName(QDir::currentPath()).toStdString() + "/" + kProjectFileName;
    std::vector<std::string> arguments;
    if (withModel)
        arguments.push_back(kSetupModel);
    arguments.push_back(project);
    std::string directory = QFile::encodeName(SjisToQString(ProgramDirectory)).toStdString();
    return StartProgram(directory + kSetupProgram, arguments, directory);
}
