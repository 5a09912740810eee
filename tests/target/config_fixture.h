// Configuration files read against the simulator: a private working
// directory for the file a test writes, English messages, and the reading
// as INIT does it.
#pragma once

#include <memory>
#include <string>

#include "emu_board.h"
#include "emu_fixture.h"
#include "engine/handover.h"
#include "engine/options.h"
#include "target/config_file.h"

class ConfigFileFixture : public EmulatorTest {
protected:
    void SetUp() override
    {
        EmulatorTest::SetUp();
        directory_ = std::make_unique<PrivateDirectory>("");
        JapaneseTextFlag = 0;
        FatalExitFlags = 0;
    }
    void TearDown() override
    {
        directory_.reset();
        JapaneseTextFlag = 1;
        FatalExitFlags = 0;
        EmulatorTest::TearDown();
    }

    // Reads the text as INIT does; the text of the one box, or "" for none.
    static std::string Read(const std::string& text, int mode = 1)
    {
        PrivateDirectory::WriteConfig(text);
        Boxes().clear();
        ReadConfigFile(mode);
        return Boxes().empty() ? "" : Boxes().back().text;
    }

private:
    std::unique_ptr<PrivateDirectory> directory_;
};
