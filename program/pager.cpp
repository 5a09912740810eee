// The console pager of long listings: a line feed per line, and after each
// page the paging prompt, at which ^C or Esc ends the listing.
#include "engine/console.h"
#include "engine/memory_display.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "program/listing.h"

namespace {
uint32_t PagerLines;
bool PagerEnded;   // the user ended the listing at the last prompt

// Lines of a page: the height of the console region less the prompt's
// line; 0 when there is nobody to ask (outside the engine task, or the
// lines go to a collector or a caller's buffer).
uint32_t PageLines()
{
    if (!EngineInTaskFlag || LineCollectorMode || ConsoleCapturePtr)
        return 0;
    uint32_t height = TextScreen.bottomRow - TextScreen.topRow;
    return height > 1 ? height - 1 : 0;
}
}   // namespace

void ResetPager()
{
    PagerLines = 0;
    PagerEnded = false;
}

int PagerNewLine()
{
    const uint32_t page = CopyFileHandle ? 0 : PageLines();
    if (CopyFileHandle && CheckUserBreak())
        return 1;
    if (page && PagerLines && PagerLines % page == 0) {
        if (PagerEnded)
            return 1;
        if (PagingPrompt()) {
            ConsoleLastChar = '\n';
            PagerEnded = true;
            return 1;
        }
        // The erased prompt's line takes the next line.
    } else {
        ConPutChar('\n');
    }
    PagerEnded = false;
    ++PagerLines;
    return 0;
}
