// Where the flash messages go: the console while ZF runs in the engine
// task, the progress dialog while a load shows one, the status line
// elsewhere in the task; a sector read outside the task has a progress
// dialog of its own.
#include "engine/console.h"
#include "engine/handover.h"
#include "engine/strfuncs.h"
#include "engine/task.h"
#include "platform/system/string_resource.h"
#include "resources/message_ids.h"
#include "program/load_command.h"
#include "target/flash_internal.h"
#include "target/memory_layer.h"
#include "target/run_control.h"

namespace {

constexpr const char* kReadTitle = "Flash ROM Read";
// Elsewhere than on the console a message goes without its first two
// characters (the line feed or return and a blank).
constexpr int kConsoleLead = 2;

struct ReadProgressRecord {
    uint32_t total;
    bool ownDialog;
};
ReadProgressRecord ReadProgress = {};

bool IsFailure(FlashMessage message)
{
    switch (message) {
    case FlashMessage::kAddressError:
    case FlashMessage::kDeviceError:
    case FlashMessage::kAborted:
    case FlashMessage::kEmulatorError:
    case FlashMessage::kCacheFlushError:
        return true;
    default:
        return false;
    }
}

bool LoadOrReadRunning() { return LoadProgressState == 2 || LoadProgressState == 3; }

}   // namespace

bool FlashMessagesOnConsole() { return EngineInTaskFlag && ExecStateCode == ExecState::kFlashCommand; }

void ShowFlashMessage(FlashMessage message, uint32_t from, uint32_t to, const char* done)
{
    char format[MessageBufferSize];
    char text[MessageBufferSize];
    LoadStringResource(kFlashStrings + static_cast<unsigned>(message), format, sizeof format);
    FormatToBuffer(text, format, from, to, done ? done : "");
    if (FlashMessagesOnConsole()) {
        if (message != FlashMessage::kSectorRead)
            ConPuts(text);
        return;
    }
    const char* shown = StrLen(text) >= kConsoleLead ? text + kConsoleLead : text;
    if (LoadOrReadRunning() && LoadProgressDialog) {
        SetLoadProgressText(shown);
    } else if (EngineInTaskFlag) {
        // A failure must be seen; the progress of many sectors must not
        // wait for the status bar at every step.
        if (IsFailure(message))
            PostMessageText(shown);
        else
            PostProgressText(shown);
        RunningNoticeState = 1;
    }
}

void ReportFlashFailure(FlashStatus status)
{
    if (status == FlashStatus::kDone || status == FlashStatus::kRunning)
        return;
    FlashOperationStatus = status;
    ShowFlashMessage(static_cast<FlashMessage>(status));
    if (!EngineInTaskFlag && PendingErrorCode == 0)
        PendingErrorCode = static_cast<uint16_t>(kFlashStrings + static_cast<unsigned>(status));
    EngineErrorWord = kErrorAlreadyReported;
}

void StartFlashReadProgress(uint32_t total)
{
    ReadProgress = {total, false};
    if (EngineInTaskFlag || LoadProgressState != 0)
        return;
    LoadProgressState = 1;
    if (!StartLoadProgress(kReadTitle)) {
        LoadProgressState = 0;
        return;
    }
    LoadProgressState = 3;
    ReadProgress.ownDialog = true;
}

bool FlashReadProgress(uint32_t done)
{
    if (!ReadProgress.ownDialog)
        return false;
    const auto percent = static_cast<int>(uint64_t{done} * 100 / ReadProgress.total);
    return UpdateLoadProgress(percent) != 0;
}

void EndFlashReadProgress()
{
    if (!ReadProgress.ownDialog)
        return;
    ReadProgress.ownDialog = false;
    if (LoadProgressDialog)
        CloseLoadProgressDialog();
    LoadProgressState = 0;
    TransferCancelFlag = 0;   // an Esc in the dialog ended only this read
}
