// A keystroke script played from the start (-KEY): typed lines, delays and
// key codes, each line run as the user's own, whatever files it names.
#include <cstddef>
#include <cstdint>

#include "engine/keyinput.h"
#include "fuzz/fuzz_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::MayRunInput(data, size))
        return -1;
    fuzz::FreshWorkDirectory();
    fuzz::WriteInput("script.key", data, size);
    // Playback begins once the windows exist.
    WindowsCreatedFlag = 1;
    fuzz::PlayKeystrokeScript(fuzz::RestartEngine("-XG -KEY script.key"));
    return 0;
}
