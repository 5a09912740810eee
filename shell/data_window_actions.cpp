/*
 * Queues the text before posting the key, so it is in place when the engine takes it. Redraws the
 * data windows after edits.
 */
#include "shell/data_window_actions.h"

#include "engine/handover.h"
#include "shell/frame.h"
#include "shell/inspect_window.h"

void HandTextToEngine(const char* text, uint16_t code)
{
    QueueTypedText(text, 0);
    PostRunCommand(code);
}

void ShowTargetEdit()
{
    if (MainFrameWindow)
        MainFrameWindow->RefreshDataWindows();
    if (InspectWindowChain)
        InspectWindowChain->Redraw();
}
