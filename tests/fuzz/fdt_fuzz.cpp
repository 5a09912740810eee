// A flash device description file in FROM beside the program's directory,
// searched for the device that a FLASH_MEM line of the configuration names
// when INIT reads it: its name sorts before the shipped file's, so it is
// read first.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_engine.h"
#include "target/config_file.h"
#include "target/flash_areas.h"

namespace {

constexpr char kConfiguration[] = "MAP 80000000,80FFFFFF\r\n"
                                  "MAP BFC00000,BFFFFFFF\r\n"
                                  "FLASH_MEM BFC00000,BFFFFFFF,VFL320B,16\r\n";

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string devices = FlashDeviceDirectory();
    fuzz::StartEngine("-XG");
    fuzz::WriteInput(kConfigFileName, reinterpret_cast<const uint8_t*>(kConfiguration), sizeof kConfiguration - 1);
    fuzz::WriteInput(devices + "FUZZ.FDT", data, size);
    fuzz::TypeLine("INIT");
    return 0;
}
