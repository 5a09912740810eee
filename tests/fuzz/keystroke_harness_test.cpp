// The keystroke target as the fuzzer runs it: the delays a script asks for
// pass in a few of the harness's resumes, so that a script of the longest
// delays is still played to its end in the harness's bounded rounds, and no
// input spends its time waiting for the clock.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/keyinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

constexpr int kLines = 40;

TEST(KeystrokeTarget, ScriptsOfTheLongestDelaysArePlayedToTheirEnd)
{
    // The delays are held to 0..32767 ticks (half an hour); garbage past the
    // range counts as its end.
    for (const char* delays :
         {"*TM_MAX 32767\r\n", "*TM_MAX 99999999\r\n", "*TM_KEY 40000\r\n", "*TM_MAX 32767\r\n*TM_KEY 32767\r\n"}) {
        SCOPED_TRACE(delays);
        std::string script = delays;
        for (int i = 0; i < kLines; ++i)
            script += "VER\r\n";
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(script.data()), script.size());
        EXPECT_EQ(KeystrokeScript.handle, 0);   // the script was read to its end and closed
    }
}

}   // namespace
