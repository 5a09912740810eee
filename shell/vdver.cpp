/*
 * Reads the running module's version block once, in the constructor, and looks string values up in
 * it by name under the block's first translation. The block is kept only when it and a translation
 * entry of at least four bytes are both found; otherwise every query answers 0. ProductName also
 * strips double quotes from the found text in place, inside the block.
 */
#include "shell/vdver.h"

#include <cstdio>
#include <cstring>

#include "platform/system/version_info.h"

// The translation's halves are swapped in place, so that "%08lx" prints the
// language, then the code page, as the string keys spell them.
VDVer::VDVer(const char*)
{
    uint32_t size = ModuleVersionInfoSize();
    if (size == 0)
        return;
    Block = std::make_unique<uint8_t[]>(size);
    const void* value = nullptr;
    uint32_t length = 0;
    if (!ModuleVersionInfo(size, Block.get()) ||
        !VersionQueryValue(Block.get(), "\\VarFileInfo\\Translation", &value, &length) || length < sizeof(uint32_t)) {
        Block.reset();
        return;
    }
    Translation = static_cast<uint32_t*>(const_cast<void*>(value));
    uint32_t entry;
    std::memcpy(&entry, Translation, sizeof entry);
    // Swaps the 16-bit halves. Example: 0xAAAABBBB becomes 0xBBBBAAAA.
    entry = entry << 16 | entry >> 16;
    std::memcpy(Translation, &entry, sizeof entry);
}

int VDVer::Value(const char* name, const char*& value) const
{
    if (!Block)
        return 0;
    uint32_t entry;
    std::memcpy(&entry, Translation, sizeof entry);
    char key[128];
    // Builds the StringFileInfo path from the swapped entry as eight hex digits.
    std::snprintf(key, sizeof key, "\\StringFileInfo\\%08lx\\%s", static_cast<unsigned long>(entry), name);
    const void* found = nullptr;
    uint32_t length = 0;
    // An empty value counts as not found.
    if (!VersionQueryValue(Block.get(), key, &found, &length) || length == 0)
        return 0;
    value = static_cast<const char*>(found);
    return 1;
}

int VDVer::ProductName(const char*& value)
{
    if (!Value("ProductName", value))
        return 0;
    char* text = const_cast<char*>(value);
    char* out = text;
    // The text is compacted in place, so later reads of the product name see it already stripped.
    for (const char* in = text; *in; ++in)
        if (*in != '"')
            *out++ = *in;
    *out = 0;
    return 1;
}

int VDVer::FileVersion(const char*& value) const { return Value("FileVersion", value); }

int VDVer::LegalCopyright(const char*& value) const { return Value("LegalCopyright", value); }
