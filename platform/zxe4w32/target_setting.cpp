/*
 * Splits a setting text at commas, blanks, tabs and its end, and applies each non-empty word in
 * order, so a later word overrides an earlier one. At the first word not understood it returns
 * false, and the words before it stay applied.
 */
#include "platform/zxe4w32/target_setting.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace zxe4w32 {

namespace {
bool ApplyWord(const std::string& word, TargetSetting* setting)
{
    if (strcasecmp(word.c_str(), "big") == 0) {
        setting->bigEndian = true;
        return true;
    }
    if (strcasecmp(word.c_str(), "little") == 0) {
        setting->bigEndian = false;
        return true;
    }
    if (strncasecmp(word.c_str(), "probe=", 6) == 0) {
        const char* kind = word.c_str() + 6;
        if (strcasecmp(kind, "legacy") == 0)
            setting->probe = ProbeKind::kLegacy;
        else if (strcmp(kind, "1000") == 0)
            setting->probe = ProbeKind::kZxe1000;
        else if (strcmp(kind, "2000") == 0)
            setting->probe = ProbeKind::kZxe2000;
        else
            return false;
        return true;
    }
    // A bare "hwid=" is rejected here. Otherwise strtoul would parse nothing and accept it as 0.
    if (word.size() <= 5 || strncasecmp(word.c_str(), "hwid=", 5) != 0)
        return false;
    char* end = nullptr;
    unsigned long id = std::strtoul(word.c_str() + 5, &end, 10);
    // Trailing characters such as "hwid=5x" are refused, and ids above 0xFFFF would not fit the
    // 16-bit field.
    if (*end != '\0' || id > 0xFFFF)
        return false;
    setting->hardwareId = static_cast<uint16_t>(id);
    return true;
}
}   // namespace

bool ParseTargetSetting(const char* text, TargetSetting* setting)
{
    std::string word;
    for (const char* p = text;; ++p) {
        bool separator = *p == '\0' || *p == ',' || *p == ' ' || *p == '\t';
        if (!separator) {
            word += *p;
            continue;
        }
        if (!word.empty() && !ApplyWord(word, setting))
            return false;
        word.clear();
        if (*p == '\0')
            return true;
    }
}

}   // namespace zxe4w32
