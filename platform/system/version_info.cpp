// The block is a run of entries, each the key's length and the value's
// length (16 bits each, the key's NUL counted), the key, then the value,
// ended by an entry whose key is empty.
#include "platform/system/version_info.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "resources/version_record.h"

namespace {

const VersionRecord* ModuleRecord = &ProgramVersionRecord;

void AppendEntry(std::vector<uint8_t>& block, const char* key, const void* value, uint16_t length)
{
    uint16_t keyLength = static_cast<uint16_t>(std::strlen(key) + 1);
    block.push_back(static_cast<uint8_t>(keyLength));
    block.push_back(static_cast<uint8_t>(keyLength >> 8));
    block.push_back(static_cast<uint8_t>(length));
    block.push_back(static_cast<uint8_t>(length >> 8));
    block.insert(block.end(), key, key + keyLength);
    const auto* bytes = static_cast<const uint8_t*>(value);
    block.insert(block.end(), bytes, bytes + length);
}

std::vector<uint8_t> BuildBlock(const VersionRecord& record)
{
    std::vector<uint8_t> block;
    uint8_t translation[4] = {static_cast<uint8_t>(record.language), static_cast<uint8_t>(record.language >> 8),
                              static_cast<uint8_t>(record.codePage), static_cast<uint8_t>(record.codePage >> 8)};
    AppendEntry(block, "\\VarFileInfo\\Translation", translation, sizeof translation);
    for (int i = 0; i < record.count; ++i) {
        char key[128];
        std::snprintf(key, sizeof key, "\\StringFileInfo\\%04x%04x\\%s", record.language, record.codePage,
                      record.texts[i].name);
        AppendEntry(block, key, record.texts[i].value, static_cast<uint16_t>(std::strlen(record.texts[i].value) + 1));
    }
    AppendEntry(block, "", nullptr, 0);
    return block;
}

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}   // namespace

uint32_t ModuleVersionInfoSize() { return ModuleRecord ? static_cast<uint32_t>(BuildBlock(*ModuleRecord).size()) : 0; }

bool ModuleVersionInfo(uint32_t size, void* block)
{
    if (!ModuleRecord)
        return false;
    std::vector<uint8_t> built = BuildBlock(*ModuleRecord);
    if (built.size() > size)
        return false;
    std::memcpy(block, built.data(), built.size());
    return true;
}

bool VersionQueryValue(const void* block, const char* key, const void** value, uint32_t* length)
{
    const auto* entry = static_cast<const uint8_t*>(block);
    for (;;) {
        uint16_t keyLength = Word(entry), valueLength = Word(entry + 2);
        const char* entryKey = reinterpret_cast<const char*>(entry + 4);
        if (keyLength <= 1)
            return false;
        if (strcasecmp(entryKey, key) == 0) {
            *value = entry + 4 + keyLength;
            *length = valueLength;
            return true;
        }
        entry += 4 + keyLength + valueLength;
    }
}

const VersionRecord* ReplaceModuleVersionRecord(const VersionRecord* record)
{
    const VersionRecord* old = ModuleRecord;
    ModuleRecord = record;
    return old;
}
