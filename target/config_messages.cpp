// The configuration messages, Japanese or English by JapaneseTextFlag.
#include "engine/handover.h"
#include "engine/options.h"
#include "engine/strfuncs.h"
#include "platform/system/string_resource.h"
#include "target/config_file.h"

namespace {

// String numbers of the two message tables (22 texts each).
constexpr unsigned kJapaneseConfigStrings = 1200;
constexpr unsigned kEnglishConfigStrings = 1230;

}   // namespace

void ConfigMessage(int id, const char* detail, int mode)
{
    char text[MessageBufferSize];
    unsigned base = JapaneseTextFlag ? kJapaneseConfigStrings : kEnglishConfigStrings;
    LoadStringResource(base + static_cast<unsigned>(id), text, sizeof text);
    if (detail) {
        if (id != ConfigBadLine)
            StrCat(text, "\n");
        StrCat(text, detail);
    }
    // Only a bad start ends the debugger; at INIT the previous
    // configuration stays in force.
    if (mode == 0)
        FatalExitFlags = 1;
    ShowErrorBox(0, text);
}
