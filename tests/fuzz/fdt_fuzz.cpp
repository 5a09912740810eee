// A flash device description file in FROM beside the program's directory
// (the target's own), searched for the device that a FLASH_MEM line of the
// configuration names when the engine starts: its name sorts before the
// shipped file's, so it is read first. The flash areas are declared at the
// start only (INIT keeps them), so each input starts an engine of its own.
#include <cstddef>
#include <cstdint>
#include <cstdio>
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
    static const std::string device = FlashDeviceDirectory() + "FUZZ.FDT";
    fuzz::WriteInput(kConfigFileName, reinterpret_cast<const uint8_t*>(kConfiguration), sizeof kConfiguration - 1);
    fuzz::WriteInput(device, data, size);
    fuzz::RestartEngine("-XG");
    std::remove(device.c_str());   // the shipped files alone for the next start
    return 0;
}
