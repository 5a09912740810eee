// The store's temporary folder: where it goes, that it goes when a signal
// ends the debugger, and that the folders of debuggers that died are
// removed at start while those of running ones stay. A process makes the
// folder once: the cases that make it run in a child started afresh.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "iowindow/store/io_temp_files.h"
#include "platform/system/owned_paths.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The folders the store made under the parent.
int StoreFolders(const fs::path& parent)
{
    int n = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(parent))
        n += entry.path().filename().string().rfind("veldrin-io-", 0) == 0;
    return n;
}

// With TMP and TEMP unset the folder goes into TMPDIR; 0 when it did and
// its file could be made there.
int MakeTheFolderIn(const fs::path& parent)
{
    unsetenv("TMP");
    unsetenv("TEMP");
    setenv("TMPDIR", parent.c_str(), 1);
    char path[kIoTempPathSize];
    if (IoTempPath("ifdef$.$$$", path) != IoTempStatus::Ok || IoTempCreate(path) < 0)
        return 1;
    return fs::path(path).parent_path().parent_path() == parent && StoreFolders(parent) == 1 ? 0 : 2;
}

constexpr const char* kParentVariable = "VELDRIN_IO_TEST_PARENT";

// The folder the store's folder is to go into: a new one, or in the child
// of a death test (which runs the test again from its start) its parent's.
class ParentFolder {
public:
    ParentFolder()
    {
        if (const char* given = std::getenv(kParentVariable)) {
            path_ = given;
            return;
        }
        made_ = std::make_unique<TestTempFolder>("veldrin-iotmp");
        path_ = made_->Path();
        setenv(kParentVariable, path_.c_str(), 1);
    }
    ~ParentFolder()
    {
        if (made_)
            unsetenv(kParentVariable);
    }
    const fs::path& Path() const { return path_; }

private:
    std::unique_ptr<TestTempFolder> made_;
    fs::path path_;
};

TEST(IoTempFolderDeathTest, GoesWhereTheSystemKeepsTemporaryFilesAndGoesAtTheEnd)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ParentFolder parent;
    EXPECT_EXIT(std::exit(MakeTheFolderIn(parent.Path())), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(StoreFolders(parent.Path()), 0);
}

TEST(IoTempFolderDeathTest, ASignalThatEndsTheDebuggerRemovesIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        ParentFolder parent;
        EXPECT_EXIT(
            {
                if (MakeTheFolderIn(parent.Path()) == 0)
                    raise(signal);
                std::_Exit(1);
            },
            ::testing::KilledBySignal(signal), "");
        EXPECT_EQ(StoreFolders(parent.Path()), 0);
    }
}

TEST(IoTempFolderTest, TheStartRemovesOnlyTheFoldersOfDebuggersThatEnded)
{
    TestTempFolder parent("veldrin-iotmp");
    const fs::path left = parent.Path() / "veldrin-io-Ab12Cd";
    fs::create_directory(left);
    std::ofstream(left / "evdio.$$$") << "pages";
    std::string running = (parent.Path() / "veldrin-io-XXXXXX").string();
    const int held = MakeOwnedFolder(running);
    ASSERT_GE(held, 0);
    const fs::path other = parent.Path() / "veldrin-io-notes";   // not a name the store makes
    fs::create_directory(other);

    const char* savedTmp = std::getenv("TMP");
    const std::string saved = savedTmp ? savedTmp : "";
    setenv("TMP", parent.Name().c_str(), 1);
    RemoveIoTempLeftovers();
    savedTmp ? setenv("TMP", saved.c_str(), 1) : unsetenv("TMP");

    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(other));
    close(held);
}

}   // namespace
