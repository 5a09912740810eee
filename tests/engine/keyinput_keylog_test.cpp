// Keystroke playback (-KEY scripts: typed lines, delays, *CODE events) and
// recording (-LOG: three bytes per key).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/handover.h"
#include "engine/keyinput.h"
#include "engine/options.h"
#include "platform/system/clock.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// The fake clock value; SetUp resets it so every test starts from the same count, seven ticks of
// 55.
uint32_t fakeNow;
// Every reading of the clock is one engine tick later.
uint32_t TickingClock() { return fakeNow += 55; }

// Prepares the reader so that script keys flow at once: binding mode 1, no nesting, an empty
// mailbox and typed queue, and recording and playback both off.
class KeystrokeFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakeNow = 7 * 55;
        SetTickSource(TickingClock);
        KeyBindingMode = 1;
        KeyNestingCounter = 0;
        EngineInputMailbox = {};
        ClearTypedInputQueue();
        // Marking the start-up macro as checked while the windows exist keeps init.mcr from being
        // typed ahead of the script.
        TypedInputState.initMacroChecked = 1;
        WindowsCreatedFlag = 1;
        KeystrokeRecordOn = KeystrokePlaybackOn = 0;
    }
    void TearDown() override
    {
        // A script still open at the end is dropped by clearing its handle; the record file is
        // closed through the engine.
        if (KeystrokeScript.handle)
            FileCloseScript();
        CloseKeystrokeRecordFile();
        KeystrokeRecordOn = KeystrokePlaybackOn = 0;
        WindowsCreatedFlag = 0;
        SetTickSource(nullptr);
    }
    static void FileCloseScript() { KeystrokeScript.handle = 0; }

    // The script is written in binary so its CR LF pairs reach the reader unchanged;
    // OpenKeystrokeFiles opens it only because playback was switched on first.
    void StartPlayback(const std::string& script)
    {
        std::string path = (dir_.Path() / "keys.txt").string();
        std::ofstream(path, std::ios::binary) << script;
        std::strcpy(KeystrokeFileName, path.c_str());
        KeystrokePlaybackOn = 1;
        OpenKeystrokeFiles();
    }
    // Keys read until the script has ended; a read without a key is '.'.
    std::string PlayAll()
    {
        std::string keys;
        // The 1000-read cap keeps a script that never ends from hanging the test; reading stops
        // once the engine clears the handle at the end of the file.
        for (int n = 0; n < 1000 && KeystrokeScript.handle; ++n) {
            int key = ReadKey();
            // Esc keys show their editing code in angle brackets, so "*CODE 1 3A 0" (shift with
            // code 0x3A) comes out as "<u>".
            if (key == kKeyEsc)
                keys += std::string("<") + static_cast<char>(EditingCode) + ">";
            else
                keys += key ? static_cast<char>(key) : '.';
        }
        return keys;
    }
    TestTempFolder dir_{"veldrin-keylog"};
};

TEST_F(KeystrokeFileTest, ScriptLinesAreTypedWithEnterAndCodeLinesAreKeys)
{
    StartPlayback("DB 1\r\n*CODE 1 3A 0\r\n*CODE zz 1 2\r\nG\r\n");
    ASSERT_NE(KeystrokeScript.handle, 0);
    // The unreadable *CODE line gives no key; the end of the file none either.
    EXPECT_EQ(PlayAll(), "DB 1\r<u>.G\r.");
}

// The dots are reads made while a *TM_MAX or *TM_KEY delay was still counting down.
TEST_F(KeystrokeFileTest, LineDelayAndKeyDelayCountEngineTicks)
{
    StartPlayback("*TM_MAX 3\r\n*TM_KEY 1\r\nab\r\n");
    // Each delay tick is a read without a key.
    EXPECT_EQ(PlayAll(), ".....a.b.\r....");
}

// PollKey hands back no key yet moves the script on, so a script made only of settings is used up
// by polls alone.
TEST_F(KeystrokeFileTest, KeyPollsOfALongCommandAdvanceTheScript)
{
    StartPlayback("*TM_KEY 0\r\n*TM_MAX 0\r\n");
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(PollKey(), 0);
    EXPECT_EQ(KeystrokeScript.handle, 0) << "the script was read to its end";
}

// Polls made while the script has a key ready do not lose it: "ab" and its Enter are still read in
// full afterwards.
TEST_F(KeystrokeFileTest, AKeyTypedDuringAPollReachesTheNextRead)
{
    StartPlayback("ab\r\n");
    for (int n = 0; n < 5; ++n)
        PollKey();
    EXPECT_EQ(PlayAll(), "ab\r.");
}

// Of a 200-character line only kScriptLineSize - 1 characters and the Enter arrive; the rest of
// that line is dropped and "G" follows as usual.
TEST_F(KeystrokeFileTest, OverlongScriptLineIsCut)
{
    StartPlayback(std::string(200, 'x') + "\r\nG\r\n");
    std::string keys = PlayAll();
    EXPECT_EQ(keys, std::string(kScriptLineSize - 1, 'x') + "\rG\r.");
}

// A script that cannot be opened clears KeystrokePlaybackOn, so playback does not stay on with no
// handle.
TEST_F(KeystrokeFileTest, MissingScriptSwitchesPlaybackOff)
{
    std::strcpy(KeystrokeFileName, (dir_.Path() / "none.txt").c_str());
    KeystrokePlaybackOn = 1;
    OpenKeystrokeFiles();
    EXPECT_EQ(KeystrokePlaybackOn, 0);
    EXPECT_EQ(KeystrokeScript.handle, 0);
}

// Each key is stored as three bytes, flags, key code and character: 'G' gives 00 00 47 and
// shift+Up gives 01 3A 00.
TEST_F(KeystrokeFileTest, RecordingWritesFlagsCodeAndCharacterOfEachKey)
{
    std::string path = (dir_.Path() / "rec.log").string();
    std::strcpy(KeystrokeFileName, path.c_str());
    KeystrokeRecordOn = 1;
    OpenKeystrokeFiles();
    ASSERT_NE(KeystrokeRecordFile.handle, 0);
    EngineInputMailbox.character = 'G';
    ReadKey();
    EngineInputMailbox.EngineKeyCode = KeyUp;
    EngineInputMailbox.KeyModifierBits = ModShift;
    ReadKey();
    CloseKeystrokeRecordFile();
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(bytes, std::string("\x00\x00G\x01\x3A\x00", 6));
}

}   // namespace
