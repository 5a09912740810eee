// The commands that write a whole file anew (MLIST >file, WR) on a full
// disk: the old file stays whole, the console says why, and nothing is left
// beside it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "file_size_limit.h"
#include "interpreter_fixture.h"
#include "resources/message_ids.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr rlim_t kRoomOnTheDisk = 4096;

struct FullDiskCase {
    const char* name;
    std::string file;
    std::string command;   // its file comes out larger than the room left
};

std::string Contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The names in the file's folder that begin with the file's.
int NamesLike(const fs::path& file)
{
    int n = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path()))
        n += entry.path().filename().string().rfind(file.filename().string(), 0) == 0;
    return n;
}

class WholeFileSaveTest : public EngineSession {
protected:
    // 150 macros: the macro file of MLIST takes about 7 KB.
    void DefineMacros(const std::string& text)
    {
        for (int i = 0; i < 150; ++i) {
            Run("{M" + std::to_string(i));
            Run("PRINTF '" + text + " of macro " + std::to_string(i) + "'");
            Run("}");
        }
    }
    void TearDown() override
    {
        Run("KILL *");
        EngineSession::TearDown();
    }
};

TEST_F(WholeFileSaveTest, AFullDiskLeavesTheOldFileWhole)
{
    const fs::path here = fs::current_path();
    const FullDiskCase cases[] = {
        {"MLIST", (here / "mac.mcr").string(), "MLIST >" + (here / "mac.mcr").string()},
        {"WR raw", (here / "img.bin").string(), "WR " + (here / "img.bin").string() + ",80000000,80001FFF"},
        {"WR records", (here / "img.s").string(), "WR " + (here / "img.s").string() + ",80000000,800007FF"},
    };
    for (const FullDiskCase& c : cases) {
        SCOPED_TRACE(c.name);
        DefineMacros("the old body");
        Run("F 80000000,80001FFF,11");
        Run(c.command);
        const std::string old = Contents(c.file);
        ASSERT_GT(old.size(), kRoomOnTheDisk);

        DefineMacros("a new body");
        Run("F 80000000,80001FFF,22");
        std::string out;
        {
            FileSizeLimit full(kRoomOnTheDisk);
            out = Run(c.command);
        }
        EXPECT_THAT(out, HasSubstr(Message(kMessageDiskFull)));
        EXPECT_EQ(Contents(c.file), old);
        EXPECT_EQ(NamesLike(c.file), 1) << "no new file is left beside it";
        Run("KILL *");
    }
}

}   // namespace
