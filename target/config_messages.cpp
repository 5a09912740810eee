// The configuration messages, Japanese or English by JapaneseTextFlag.
#include <cstdio>

#include "engine/handover.h"
#include "engine/options.h"
#include "engine/strfuncs.h"
#include "platform/system/string_resource.h"
#include "target/config_file.h"
#include "target/flash_areas.h"

namespace {

// String numbers of the two message tables (22 texts each).
constexpr unsigned kJapaneseConfigStrings = 1200;
constexpr unsigned kEnglishConfigStrings = 1230;

void LoadConfigText(int id, char* text, std::size_t size)
{
    unsigned base = JapaneseTextFlag ? kJapaneseConfigStrings : kEnglishConfigStrings;
    LoadStringResource(base + static_cast<unsigned>(id), text, size);
}

}   // namespace

void ConfigMessage(int id, const char* detail, int mode)
{
    char text[MessageBufferSize];
    LoadConfigText(id, text, sizeof text);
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

void ConfigBadLineMessage(const char* line, int key, int mode)
{
    char detail[MessageBufferSize];
    StrCopyLen(detail, line);
    const FlashDeviceFileRefusal& refusal = FlashDeviceRefusal();
    if (key == KeyFlashMem && !refusal.path.empty()) {
        char format[MessageBufferSize], note[MessageBufferSize];
        LoadConfigText(refusal.unknownKey ? ConfigFlashFileUnknownKey : ConfigFlashFileBadLine, format, sizeof format);
        std::snprintf(note, sizeof note, format, refusal.path.c_str(), refusal.line, refusal.key.c_str());
        StrCat(detail, note);
    }
    ConfigMessage(ConfigBadLine, detail, mode);
}
