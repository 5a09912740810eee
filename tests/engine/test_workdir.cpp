// Every engine test runs in a private working directory that holds the
// simulated board's configuration file, as the debugger's own directory
// would: start-up finds its configuration, and the files the engine writes
// (history state, memo, copy files) never land in the source tree.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class EngineWorkDirectory : public ::testing::Environment {
public:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "veldrin-engine-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
        const char* source = std::getenv("VELDRIN_SOURCE_DIR");
        fs::path config = fs::path(source ? source : VELDRIN_SOURCE_ROOT) / "resources/demo/RVDVR4120T.CFG";
        fs::copy_file(config, fs::path(directory_) / "RVDVR4120T.CFG");
        ASSERT_EQ(chdir(directory_.c_str()), 0);
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }

private:
    std::string directory_;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new EngineWorkDirectory);

}  // namespace
