// Reading RVDVR4120T.CFG: the target's identity from the emulator, the
// byte order it implies, and the file's key lines.
#include "engine/interpreter.h"
#include "engine/strfuncs.h"
#include "target/config_file.h"
#include "target/config_internal.h"
#include "target/emulator_calls.h"
#include "target/memory_layer.h"

TargetConfigRecord TargetConfig = {};
uint16_t HardwareId = 0;
uint16_t ProbeUnitType = 0;

namespace {

// MatchConfigKey takes the first key whose prefix length is not zero, so this order decides which
// key a line gets; FLASH_MEM2 must stay ahead of FLASH_MEM.
const char* const kConfigKeys[kConfigKeyCount] = {
    "MAP", "INIT_PC", "INIT_SP", "BASE_PIO", "FLASH_MEM2", "FLASH_MEM",
};

// Ids listed here start with TargetLittleEndian at 0; only ids in kAcceptedIds let the file's
// lines be read.
constexpr uint16_t kBigEndianIds[] = {40, 54, 62, 64, 71, 73, 82, 89};
constexpr uint16_t kAcceptedIds[] = {53, 54, 70, 71, 72, 73, 88, 89};

template <std::size_t N> bool IdIn(const uint16_t (&ids)[N], uint16_t id)
{
    for (uint16_t listed : ids)
        if (listed == id)
            return true;
    return false;
}

// Everything a reading changes, kept so that a bad file at INIT leaves the
// configuration that was in force.
struct ConfigSnapshot {
    TargetConfigRecord config;
    MapRange map[kMemoryMapRanges];
    uint32_t mapWords;
    uint16_t hardwareId, probeUnitType, blockAccessWidth;
    uint32_t littleEndian;
};

// Copies everything a reading can change, including the whole memory map table.
ConfigSnapshot TakeSnapshot()
{
    ConfigSnapshot s;
    s.config = TargetConfig;
    for (int i = 0; i < kMemoryMapRanges; ++i)
        s.map[i] = MemoryMap[i];
    s.mapWords = MemoryMapWords;
    s.hardwareId = HardwareId;
    s.probeUnitType = ProbeUnitType;
    s.blockAccessWidth = BlockAccessWidth;
    s.littleEndian = TargetLittleEndian;
    return s;
}

void RestoreSnapshot(const ConfigSnapshot& s)
{
    TargetConfig = s.config;
    for (int i = 0; i < kMemoryMapRanges; ++i)
        MemoryMap[i] = s.map[i];
    MemoryMapWords = s.mapWords;
    HardwareId = s.hardwareId;
    ProbeUnitType = s.probeUnitType;
    BlockAccessWidth = s.blockAccessWidth;
    TargetLittleEndian = s.littleEndian;
}

// Bit 0x80 clear gives 0; when it is set, bit 0x10 picks 2 over 1. Examples: 0x90 gives 2, 0x80
// gives 1, 0x10 gives 0.
uint16_t ProbeTypeOf(const EmuEnvRecord& env)
{
    if (!(env.probeType & 0x80))
        return 0;
    return (env.probeType & 0x10) ? 2 : 1;
}

// Clears the configuration and memory map and restarts the MAP count, so each reading starts from
// defaults. BlockAccessWidth is set only for ids 70 and 71; for any other id it keeps its value.
void TakeTargetIdentity(const EmuInfoRecord& info, const EmuEnvRecord& env)
{
    HardwareId = info.hardwareId;
    TargetConfig = {};
    ResetMemoryMap();
    ConfigMapLinesSeen = 0;
    TargetLittleEndian = IdIn(kBigEndianIds, HardwareId) ? 0 : 1;
    if (HardwareId == 70 || HardwareId == 71)
        BlockAccessWidth = 4;
    ProbeUnitType = ProbeTypeOf(env);
}

// On a match, rest points just after the key, inside the same line buffer; -1 means no key
// matched.
int MatchConfigKey(const char* line, char*& rest)
{
    for (int key = 0; key < kConfigKeyCount; ++key) {
        uint32_t n = KeywordPrefixLength(kConfigKeys[key], line);
        if (n) {
            rest = const_cast<char*>(line) + n;
            return key;
        }
    }
    return -1;
}

// 0 when every line was good; else the first bad line has been reported.
int ReadConfigLines(int32_t handle, int mode)
{
    ConfigLineReader reader(handle);
    // Saved because ApplyConfigLine moves ParseCursor to each value.
    char* cursor = ParseCursor;
    int failed = 0;
    char* line;
    int kind;
    while (!failed && (kind = reader.Next(line)) != 0) {
        EngineErrorWord = 0;
        char* rest = nullptr;
        // A line too long to read (kind -1) is treated like an unknown key and reported with its
        // raw text.
        int key = kind > 0 ? MatchConfigKey(line, rest) : -1;
        if (key >= 0)
            ApplyConfigLine(key, rest);
        if (key < 0 || EngineErrorWord) {
            ConfigBadLineMessage(reader.RawLine(), key, mode);
            failed = 1;
        }
    }
    ParseCursor = cursor;
    return failed;
}

}   // namespace

// A missing file returns 1 before the snapshot is taken, so nothing is changed. The environment is
// read first so that its failure text is ready for message 18.
int ReadConfigFile(int mode)
{
    EmuInfoRecord info = {};
    EmuEnvRecord env = {};
    const int envResult = ZxeBinding::GetEnv(&info, &env);
    EmuCheckKeepError(envResult);
    int32_t handle = FileOpen(kConfigFileName, kFileRead);
    if (handle < 0) {
        ConfigMessage(ConfigNotFound, nullptr, mode);
        return 1;
    }
    // Taken before TakeTargetIdentity wipes the configuration, so a failure restores the state
    // that was in force.
    ConfigSnapshot previous = TakeSnapshot();
    TakeTargetIdentity(info, env);
    int failed = 0;
    if (!IdIn(kAcceptedIds, HardwareId)) {
        // Without the environment there is no hardware id: the emulator's
        // text says why.
        ConfigMessage(ConfigBadHardwareId, envResult != ZXE_OK ? EmuErrorText : nullptr, mode);
        failed = 1;
    } else {
        failed = ReadConfigLines(handle, mode);
    }
    if (failed) {
        RestoreSnapshot(previous);
        EngineErrorWord = 1;
    } else {
        // The environment record goes back to the emulator only after a good reading.
        EmuCheckKeepError(ZxeBinding::SetEnv(&env));
    }
    FileClose(handle);
    return failed;
}
