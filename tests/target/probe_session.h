// The simulator opened with a probe setting (ZXE4W32_TARGET), and
// ProbeUnitType as the configuration file takes it from that probe; the
// ROM probe information read as at target initialisation.
#pragma once

#include <cstdlib>

#include "resources/message_ids.h"
#include "run_target_fixture.h"
#include "target/config_file.h"
#include "target/cpu_settings.h"

class ProbeSession : public TargetSession {
protected:
    ProbeSession(const char* setting, uint16_t probeUnitType)
        : setting_(setting)
        , probeUnitType_(probeUnitType)
    {
    }
    void SetUp() override
    {
        savedProbe_ = ProbeUnitType;
        setenv("ZXE4W32_TARGET", setting_, 1);
        TargetSession::SetUp();
        unsetenv("ZXE4W32_TARGET");
        ProbeUnitType = probeUnitType_;
        LoadRomProbeInfo();
    }
    void TearDown() override
    {
        TargetSession::TearDown();
        ProbeUnitType = savedProbe_;
    }
    // Message 1 as a refused line prints it.
    static std::string BadData() { return LoadMessageText(kMessageBadData) + 1; }

private:
    const char* setting_;
    uint16_t probeUnitType_;
    uint16_t savedProbe_ = 0;
};
