// The simulated board for tests that start the engine: an open emulator and
// the demo board's configuration file in a private working directory, as
// `make run` has them. Construct before the engine starts; the destructor
// closes the emulator and goes back to the previous directory.
//
//   SimulatedBoard board;
//   ui.Start();          // InitTargetEnvironment(0) finds the board
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "target/emulator_calls.h"
#include "temp_folder.h"

// A fresh working directory for the test's lifetime, holding the
// configuration file it was given; it goes with everything the test wrote.
class PrivateDirectory : public TestWorkFolder {
public:
    explicit PrivateDirectory(const std::string& config)
        : TestWorkFolder("veldrin-board")
    {
        WriteConfig(config);
    }
    static void WriteConfig(const std::string& text)
    {
        if (FILE* f = std::fopen("RVDVR4120T.CFG", "wb")) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
    }
};

class SimulatedBoard {
public:
    static constexpr const char* kDemoConfig =
        "MAP 80000000,80FFFFFF\r\nMAP A0000000,A0FFFFFF\r\n"
        "MAP 9FC00000,9FFFFFFF\r\nMAP BFC00000,BFFFFFFF\r\nMAP AB000000,AB000FFF\r\n"
        "INIT_PC 80000000\r\nINIT_SP 80FFFFF0\r\nBASE_PIO AB000000\r\n";

    explicit SimulatedBoard(const std::string& config = kDemoConfig)
        : directory_(config)
    {
        opened_ = EmuOpen() == 0;
    }
    ~SimulatedBoard() { EmuClose(); }
    bool Opened() const { return opened_; }

private:
    PrivateDirectory directory_;
    bool opened_ = false;
};
