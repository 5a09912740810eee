// Every engine test runs in a private working directory that holds the
// simulated board's configuration file, as the debugger's own directory
// would: start-up finds its configuration, and the files the engine writes
// (history state, memo, copy files) never land in the source tree.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "temp_folder.h"

namespace {

class EngineWorkDirectory : public ::testing::Environment {
public:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        directory_ = std::make_unique<TestWorkFolder>("veldrin-engine");
        // The I/O store's temporary folder goes in it too: a child that ends
        // without its tear-down leaves none in the system's.
        setenv("TMP", directory_->Name().c_str(), 1);
        const char* source = std::getenv("VELDRIN_SOURCE_DIR");
        fs::path config = fs::path(source ? source : VELDRIN_SOURCE_ROOT) / "resources/demo/RVDVR4120T.CFG";
        fs::copy_file(config, directory_->Path() / "RVDVR4120T.CFG");
    }

    void TearDown() override { directory_.reset(); }

private:
    std::unique_ptr<TestWorkFolder> directory_;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new EngineWorkDirectory);

}   // namespace
