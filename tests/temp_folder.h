// Folders of a test's own under the system's temporary folder (TMPDIR, /tmp
// when it is not set), removed with all they hold when the object goes, so
// that no run leaves one behind.
//
//   TestTempFolder files("veldrin-fdt");      // files.Path() / "a.bin"
//   TestWorkFolder work("veldrin-board");     // the working directory meanwhile
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class TestTempFolder {
public:
    // Made as <tmp>/<prefix>-XXXXXX; the test aborts when it cannot be made,
    // as nothing it writes would have a place.
    explicit TestTempFolder(const char* prefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr)
            abort();
        path_ = pattern;
    }
    ~TestTempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TestTempFolder(const TestTempFolder&) = delete;
    TestTempFolder& operator=(const TestTempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string Name() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// A temporary folder that is the working directory for the object's
// lifetime; the one before comes back before the folder goes.
class TestWorkFolder : public TestTempFolder {
public:
    explicit TestWorkFolder(const char* prefix)
        : TestTempFolder(prefix)
        , previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(Path());
    }
    ~TestWorkFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }

private:
    std::filesystem::path previous_;
};
