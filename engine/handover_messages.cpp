// Messages and errors: the string-table texts, the status-bar message word,
// error reporting inside and outside the task, the error box and the beep.
#include "engine/handover.h"

#include <algorithm>
#include <cstring>

#include "engine/console.h"
#include "engine/strfuncs.h"
#include "engine/task.h"
#include "platform/system/beep.h"
#include "platform/system/message_box.h"
#include "platform/system/string_resource.h"
#include "resources/message_ids.h"

namespace {

constexpr unsigned MessageWaitYields = 1000;
constexpr uint16_t MessageInBuffer = 0x4000;
constexpr uint16_t RequestErrorBox = 11;

void BeepUnlessSuppressed()
{
    if (!SuppressNextBeep)
        EngineBeep();
    SuppressNextBeep = 0;
}

void LoadStringInto(char* buffer, unsigned number)
{
    if (LoadStringResource(number, buffer, MessageBufferSize) == 0)
        buffer[0] = '\0';
}

// Kinds 2 and 6: the text in the buffer must be seen. Inside the task the
// engine waits until the interface has taken it, at most 1000 yields.
void HandOverBufferedMessage(uint16_t waitState)
{
    EngineMessageWord = MessageInBuffer;
    if (!EngineInTaskFlag) {
        EngineMessageWord = 0x801D;   // string 729: cannot be shown from here
        BeepUnlessSuppressed();
        return;
    }
    EngineWaitState = waitState;
    for (unsigned i = 0; i < MessageWaitYields && EngineMessageWord == MessageInBuffer; ++i)
        YieldToGui();
    if (EngineMessageWord == MessageInBuffer)
        EngineMessageWord = 0;
    EngineWaitState = 0;
}

// The box text without one leading line feed and the blanks after it.
const char* BoxText(const char* text)
{
    if (*text == '\n')
        ++text;
    while (*text == ' ')
        ++text;
    return text;
}

void SoundSystemBeep(void*) { SystemBeep(); }

}   // namespace

char* LoadMessageText(unsigned id)
{
    LoadStringInto(MessageBuffer, id + 1);
    return MessageBuffer;
}

void ShowError(unsigned n)
{
    if (!EngineInTaskFlag)
        PendingErrorCode = static_cast<uint16_t>(n + 1);
    else if (ErrorBoxMode)
        ShowErrorBox(n, nullptr);
    else
        ConPuts(LoadMessageText(n));
    EngineErrorWord = 1;
}

void ShowMessage(unsigned n)
{
    if (EngineInTaskFlag)
        ConPuts(LoadMessageText(n));
}

void ShowErrorBox(unsigned id, const char* text)
{
    FlushCopyFile();   // the box may stay a while: what was printed is in the file
    if (id != 0)
        LoadMessageText(id);
    else if (text)
        std::memmove(MessageBuffer, text, std::min<std::size_t>(std::strlen(text) + 1, MessageBufferSize));
    else
        LoadMessageText(kMessageInternalError);
    MessageBuffer[MessageBufferSize - 1] = '\0';
    if (EngineInTaskFlag) {
        UiRequestCode = RequestErrorBox;
        YieldToGui();
        return;
    }
    // A box that could not be shown changes nothing: the start goes on.
    ShowMessageBox(BoxText(MessageBuffer), "VELDRIN ERROR", kIconExclamation, kBoxOk);
}

void SetMessage(unsigned id, unsigned kind)
{
    switch (kind) {
    case MessagePlain:
        EngineMessageWord = static_cast<uint16_t>(id + 1);
        break;
    case MessageTableRange:
        EngineMessageWord = static_cast<uint16_t>(id + 0x8015);
        break;
    case MessageBufferWait:
        HandOverBufferedMessage(WaitStatePoll);
        return;
    case MessageSecondStyle:
        EngineMessageWord = static_cast<uint16_t>(id + 0x2001);
        return;
    case MessageRawWord:
        EngineMessageWord = static_cast<uint16_t>(id);
        break;
    case MessageLoadedText:
        EngineMessageWord = static_cast<uint16_t>(id + 0x4015);
        LoadStringInto(MessageBuffer, 700 + ((id + 21) & 0xFFF));
        break;
    case MessageBufferIdle:
        HandOverBufferedMessage(WaitStateKey);
        return;
    default:
        break;
    }
    BeepUnlessSuppressed();
}

static void CopyToMessageBuffer(const char* text)
{
    if (text != MessageBuffer)
        StrCopyLen(MessageBuffer, text);
}

void PostMessageText(const char* text)
{
    CopyToMessageBuffer(text);
    SetMessage(0, MessageBufferWait);
}

void PostMessageTextIdle(const char* text)
{
    CopyToMessageBuffer(text);
    SetMessage(0, MessageBufferIdle);
}

void PostProgressText(const char* text)
{
    CopyToMessageBuffer(text);
    EngineMessageWord = MessageInBuffer;
}

void EngineBeep() { SwitchToGuiStack(SoundSystemBeep, nullptr); }
