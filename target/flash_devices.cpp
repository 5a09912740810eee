// Flash device names: the built-in types, then the device description
// files in FROM beside the program's directory.
#include <string>

#include "engine/strfuncs.h"
#include "platform/system/files.h"
#include "target/flash_areas.h"

namespace {

struct BuiltInDevice {
    const char* name;
    uint32_t atype;
    uint32_t largestSector;
    FlashSectorPair pairs[5];   // ended by a pair of size 0; a count of 0 fills the area
};

// In BOTTOM, one 0x4000 sector, two of 0x2000 and one of 0x8000 come first, and then 0x10000
// sectors with a count of 0 fill the rest of the area.
const BuiltInDevice kBuiltInDevices[] = {
    {"BOTTOM", 0, 0x10000, {{0x4000, 1}, {0x2000, 2}, {0x8000, 1}, {0x10000, 0}}},
    {"TOP", 0, 0x10000, {{0x10000, 0}, {0x8000, 1}, {0x2000, 2}, {0x4000, 1}}},
    {"NO", 0, 0x10000, {{0x10000, 0}}},
    {"I32_BOTTOM", 1, 0x10000, {{0x2000, 8}, {0x10000, 0}}},
    {"I32_TOP", 1, 0x10000, {{0x10000, 0}, {0x2000, 8}}},
    {"I32_NO", 1, 0x10000, {{0x10000, 0}}},
    {"IW32_BOTTOM", 0x1001, 0x10000, {{0x2000, 8}, {0x10000, 0}}},
    {"IW32_TOP", 0x1001, 0x10000, {{0x10000, 0}, {0x2000, 8}}},
    {"IW32_NO", 0x1001, 0x10000, {{0x10000, 0}}},
    {"I64_NO", 1, 0x20000, {{0x20000, 0}}},
    {"I128_NO", 1, 0x40000, {{0x40000, 0}}},
};

constexpr const char* kDeviceFolder = "FROM/";

bool LookUpBuiltIn(const char* name, FlashDeviceDescription* device)
{
    for (const BuiltInDevice& d : kBuiltInDevices) {
        // StrEqualNoCase gives 0 for equal names, so any other result skips this entry.
        if (StrEqualNoCase(d.name, name) != 0)
            continue;
        *device = {d.atype, d.largestSector, 1, 0, {}};
        // pairCount counts only the pairs of nonzero size, because the unset trailing pairs are
        // zero: BOTTOM gives 4 and NO gives 1.
        for (const FlashSectorPair& pair : d.pairs)
            if (pair.size != 0)
                device->pairs[device->pairCount++] = pair;
        return true;
    }
    return false;
}

}   // namespace

// Drops the last character of the program directory and keeps it up to its last '/', so
// "/opt/x/bin/" gives "/opt/x/FROM/". With no '/' left, rfind's npos plus one is 0 and the result
// is just "FROM/".
std::string FlashDeviceDirectory()
{
    std::string directory = ProgramFileDirectory();
    if (!directory.empty())
        directory.pop_back();
    return directory.substr(0, directory.rfind('/') + 1) + kDeviceFolder;
}

bool LookUpFlashDevice(const char* name, FlashDeviceDescription* device)
{
    // A built-in name wins over a description file for the same name.
    if (LookUpBuiltIn(name, device))
        return true;
    return ReadFlashDeviceFiles(FlashDeviceDirectory().c_str(), name, device);
}
