#include "shell/load_program_file.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

#include "engine/handover.h"
#include "engine/strfuncs.h"
#include "platform/system/string_resource.h"
#include "program/load_command.h"
#include "resources/message_ids.h"
#include "shell/codewindow.h"
#include "shell/frame.h"
#include "shell/load_progress_dialog.h"
#include "shell/message_boxes.h"
#include "shell/subwindow.h"
#include "target/flash_buffer.h"

namespace {

constexpr uint16_t kAfterLoad = 0x8009;   // the code windows follow the load
constexpr uint16_t kMessageFromBuffer = 0x4000;
constexpr const char* kFlashDeviceError = "Flash ROM Device Error!";

void ShowLoadError(const char* text)
{
    char title[64];
    LoadStringResource(kStringLoadErrorTitle, title, sizeof title);
    ShowMessageBox(MainFrameWindow, BoxTextStart(text), title, MB_ICONEXCLAMATION | MB_TASKMODAL | MB_OK);
}

// The failure's message: the status text the action left, else the flash
// layer's failure, else the message word's string.
void ShowLoadFailure()
{
    char text[MessageBufferSize];
    if (EngineMessageWord & kMessageFromBuffer)
        StrCopyLen(text, MessageBuffer);
    else if (FlashOperationStatus != FlashStatus::kDone)
        StrCopyLen(text, kFlashDeviceError);
    else if (LoadStringResource(EngineMessageWord & 0x0FFF, text, sizeof text) == 0)
        text[0] = 0;
    ShowLoadError(text);
}

// "L" or "LP" and the name in quotes, so that blanks, commas and a leading
// word P stay part of it. False for a name the quotes cannot hold (one with
// a quote in it) or one too long.
bool BuildLoadText(const char* name, bool reload, char* text, std::size_t size)
{
    int length = name[0] ? std::snprintf(text, size, "%s \"%s\"", reload ? "LP" : "L", name)
                         : std::snprintf(text, size, "%s ", reload ? "LP" : "L");
    return std::strchr(name, '"') == nullptr && length > 0 && static_cast<std::size_t>(length) < size;
}

// The windows show the loaded program (or what a failed load left).
void RefreshAfterLoad()
{
    for (uint16_t kind : {KindCode, KindCode1})
        if (auto* code = static_cast<TCODEWindow*>(DebugWindowTable[kind]))
            code->ResetFixModes();
    if (MainFrameWindow)
        MainFrameWindow->RefreshDataWindows();
    if (auto* breaks = dynamic_cast<TSubWindow*>(DebugWindowTable[KindBreak]))
        breaks->Update(1);
    PostRunCommand(kAfterLoad);
    for (uint16_t kind : {KindCode, KindCode1})
        if (DebugWindowTable[kind])
            DebugWindowTable[kind]->InvalidateAll();
}

}   // namespace

bool LoadProgramFile(const char* name, bool reload)
{
    char text[kLoadNameSize + 8];
    if (!BuildLoadText(name, reload, text, sizeof text)) {
        char message[MessageBufferSize];
        LoadStringResource(kMessageNoFile + 1, message, sizeof message);
        ShowLoadError(message);
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The progress dialog handles the window system's events while the load
    // runs: the engine tick must not resume the engine or take its error
    // meanwhile.
    TCODEWindow* ticking = CurrentCodeWindow && CurrentCodeWindow->TimerRunning ? CurrentCodeWindow : nullptr;
    if (ticking)
        ticking->KillTimer(kEngineTickTimerId);
    // The action's result says whether the load failed; the message word only
    // carries its text (a cancel has none to show).
    bool failed = RunEngineAction(text, ActionLoadProgram) != 0;
    if (ticking)
        ticking->SetTimer(kEngineTickTimerId, kEngineTickMilliseconds);
    if (failed) {
        if (!LoadProgressCancelled())
            ShowLoadFailure();
        EngineMessageWord = 0;
        EndLoadProgress(1);
    }
    RefreshAfterLoad();
    QApplication::restoreOverrideCursor();
    return !failed;
}
