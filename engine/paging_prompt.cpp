// The prompt between the pages of a long listing.
#include "engine/console.h"
#include "engine/handover.h"
#include "engine/keyinput.h"
#include "engine/memory_display.h"
#include "resources/message_ids.h"

namespace {
constexpr int kPromptColumns = 35;
constexpr int kCtrlC = 3;
}   // namespace

int PagingPrompt()
{
    ShowMessage(kMessagePagingPrompt);
    const int key = WaitForKeyPress();
    for (int i = 0; i < kPromptColumns; ++i)
        ConPuts("\b \b");
    return key == kCtrlC || key == kKeyEsc;
}
