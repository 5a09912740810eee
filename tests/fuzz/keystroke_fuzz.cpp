// A keystroke script played from the start (-KEY): typed lines, delays and
// key codes, each line run as the user's own, whatever files it names.
#include <cstddef>
#include <cstdint>

#include "engine/keyinput.h"
#include "engine/ui_double.h"
#include "fuzz/fuzz_engine.h"

namespace {

constexpr int kMaxRounds = 50;

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::MayRunInput(data, size))
        return -1;
    fuzz::FreshWorkDirectory();
    fuzz::WriteInput("script.key", data, size);
    // Playback begins once the windows exist.
    WindowsCreatedFlag = 1;
    UiDouble& ui = fuzz::RestartEngine("-XG -KEY script.key");
    for (int i = 0; i < kMaxRounds && KeystrokeScript.handle && !ui.IsParked(); ++i)
        ui.RunUntilKeyWait();
    return 0;
}
