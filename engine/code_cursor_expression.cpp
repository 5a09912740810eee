// The expression under the code cursor. The code pane does not yet keep a
// cursor inside a source line, so there is none to take.
#include "engine/code_events.h"

int GetExpressionAtCursor(char* out, int)
{
    out[0] = '\0';
    return 0;
}
