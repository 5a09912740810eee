// A flash device description file in FROM beside the program's directory
// (the target's own), searched for the device that a FLASH_MEM line of the
// configuration names when the engine starts: its name sorts before the
// shipped file's, so it is read first. FROM/FUZZ.FDT is a link into the
// working directory, where the input is written. The flash areas are
// declared at the start only (INIT keeps them), so each input starts an
// engine of its own.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_engine.h"
#include "target/config_file.h"

namespace {

constexpr const char* kDeviceFile = "FUZZ.FDT";

constexpr char kConfiguration[] = "MAP 80000000,80FFFFFF\r\n"
                                  "MAP BFC00000,BFFFFFFF\r\n"
                                  "FLASH_MEM BFC00000,BFFFFFFF,VFL320B,16\r\n";

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshWorkDirectory();
    fuzz::WriteInput(kConfigFileName, reinterpret_cast<const uint8_t*>(kConfiguration), sizeof kConfiguration - 1);
    fuzz::WriteInput(kDeviceFile, data, size);
    fuzz::RestartEngine("-XG");
    return 0;
}
