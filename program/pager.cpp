// The console pager of long listings. The page prompt belongs to the memory
// display's pager; until it exists a listing ends on the user's break.
#include "engine/console.h"
#include "program/listing.h"

namespace {
uint32_t PagerLines;
}

void ResetPager() { PagerLines = 0; }

int PagerNewLine()
{
    if (CheckUserBreak())
        return 1;
    ConPutChar('\n');
    ++PagerLines;
    return 0;
}
