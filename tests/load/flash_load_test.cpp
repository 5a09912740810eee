// A program linked into the demo board's boot flash: the load writes its
// sections into the write-back buffer and programs the flash when it ends.
#include <gtest/gtest.h>

#include <filesystem>

#include "load/load_fixture.h"
#include "target/emulator_calls.h"
#include "target/flash_buffer.h"

namespace {

TEST_F(LoadSession, AProgramInTheFlashAreaIsProgrammedWhenTheLoadEnds)
{
    const std::string program = (std::filesystem::current_path() / "in-flash.elf").string();
    Tool("objcopy", {"--change-addresses", "0x3FC00000", TestProgram("strict"), program});
    const SectionPlace text = Section(program, ".text");
    ASSERT_EQ(text.address, 0xBFC00000u);
    const std::string out = Run("L " + program);
    EXPECT_NE(out.find("Complete"), std::string::npos) << out;

    const std::vector<char> file = Bytes(program);
    std::vector<uint8_t> expected(file.begin() + static_cast<long>(text.offset),
                                  file.begin() + static_cast<long>(text.offset) + 0x100);
    std::vector<uint8_t> onFlash(0x100);
    EmuReadBlock(onFlash.data(), text.address, 0x100);
    EXPECT_EQ(onFlash, expected);
    EXPECT_EQ(AnyDirtyFlashSector(), 0);
}

}   // namespace
