// The progress of a load or transfer: a modeless dialog for loads that the
// interface starts, console percentages for a typed command, and cancel by
// Esc in either; the end of a load registers the system-call entry.
#include <cstdio>

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/keyinput.h"
#include "engine/strfuncs.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "platform/system/clock.h"
#include "platform/system/progress_dialog.h"
#include "program/symbols.h"
#include "program/load_command.h"
#include "resources/message_ids.h"
#include "target/flash_buffer.h"
#include "target/memory_layer.h"
#include "target/system_call.h"

uint16_t LoadProgressState = 0;
void* LoadProgressDialog = nullptr;
int16_t LastLoadPercent;
uint32_t ProgressShowCount;
int32_t LastConsolePercent;
int32_t LoadBytesDone;
int32_t LoadBytesTotal;

namespace {

constexpr int kEscape = 27;
constexpr uint32_t kCloseWaitMs = 500;

bool ProgressRunning() { return LoadProgressState == 2 || LoadProgressState == 3; }

// Where the console's output stood after the last figures: the end word
// goes over them only while nothing was printed since.
const uint8_t* FiguresEnd = nullptr;

void PrintConsolePercent(int percent)
{
    ConsolePrintf("\r%3d %%", percent);
    FiguresEnd = ScrollBackRing.end;
    ++ProgressShowCount;
}

// The end word over the figures, or on a line of its own after a message
// printed on the figures' line or after them.
void PrintEndWord(const char* word)
{
    const bool overFigures = ScrollBackRing.end == FiguresEnd || TextScreen.cursorColumn == 0;
    ConPutChar(overFigures ? '\r' : '\n');
    ConPuts(word);
}

// A program that defines tolva_syscall gets its system calls served there.
void RegisterSystemCallEntry()
{
    uint32_t entry;
    if (!GetSymbolAddress("tolva_syscall", &entry) || entry == SystemCallEntry)
        return;
    if (ChangeSystemCallEntry(entry))
        SetMessage(kStatusSystemCallOn, MessageLoadedText);
}

}   // namespace

void CloseLoadProgressDialog()
{
    CloseProgressDialog(LoadProgressDialog);
    uint32_t start = GetTickCountMs();
    while (LoadProgressDialog && GetTickCountMs() - start < kCloseWaitMs)
        PumpOneMessage();
}

int StartLoadProgress(const char* text)
{
    FiguresEnd = nullptr;
    ProgressShowCount = 0;
    LastLoadPercent = 0;
    TransferCancelFlag = 0;
    if (LoadProgressState == 1) {
        LoadProgressDialog = CreateProgressDialog(BaseName(text));   // the caption: the file name alone
        if (!LoadProgressDialog)
            return 0;
        SetProgressDialogPosition(LoadProgressDialog, 0);
        PumpOneMessage();
    }
    LoadProgressState = 2;
    return 1;
}

int UpdateLoadProgress(int percent)
{
    if (!ProgressRunning())
        return 0;
    if (TransferCancelFlag)
        return 1;
    if (ProgressShowCount == 0 || percent > LastLoadPercent) {
        if (LoadProgressDialog) {
            char text[16];
            std::snprintf(text, sizeof text, "%d %%", percent);
            SetProgressDialogText(LoadProgressDialog, text);
            SetProgressDialogPosition(LoadProgressDialog, percent);
            PumpOneMessage();
            ++ProgressShowCount;
        } else {
            PrintConsolePercent(percent);
            YieldToGui();
            if (PollKey() == kEscape)
                TransferCancelFlag = 1;
        }
    }
    LastLoadPercent = static_cast<int16_t>(percent);
    return 0;
}

int SetLoadProgressText(const char* text)
{
    if (!ProgressRunning())
        return 0;
    if (TransferCancelFlag)
        return 1;
    if (LoadProgressDialog) {
        SetProgressDialogText(LoadProgressDialog, text);
        SetProgressDialogPosition(LoadProgressDialog, LastLoadPercent);
        PumpOneMessage();
    } else if (EngineInTaskFlag) {
        PostMessageTextIdle(text);
    }
    return 0;
}

int EndLoadProgress(int failed)
{
    if (failed == 0 && !TransferCancelFlag) {
        FlushFlashBuffer(kFlushKeep);
        RegisterSystemCallEntry();
        EngineErrorWord = 0;   // a program without the entry keeps the one it had
    }
    if (LoadProgressDialog) {
        CloseLoadProgressDialog();
    } else {
        PrintEndWord(TransferCancelFlag ? "Cancel  " : failed ? "Error   " : "Complete");
        YieldToGui();
        LoadProgressState = 0;
    }
    TransferCancelFlag = 0;
    LoadBytesTotal = 0;
    LoadBytesDone = 0;
    ProgressShowCount = 0;
    return 1;
}

void LoadProgressDialogClosed()
{
    LoadProgressDialog = nullptr;
    LoadProgressState = 0;
}

void ResetConsolePercent()
{
    LastConsolePercent = 0;
    ProgressShowCount = 0;
}

int ShowConsolePercent(int percent)
{
    if (ProgressShowCount == 0) {
        PrintConsolePercent(LastConsolePercent);
    } else if (percent > LastConsolePercent) {
        LastConsolePercent = percent;
        PrintConsolePercent(percent);
    }
    return 1;
}
