#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program/debug_section_buffer.h"
#include "program/store_fixture.h"
#include "program/type_table_file.h"

namespace fs = std::filesystem;

namespace {

void Put16(std::vector<uint8_t>& h, std::size_t at, uint16_t v)
{
    h[at] = static_cast<uint8_t>(v);
    h[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

class TypeTableFileTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        dir = fs::temp_directory_path() / ("veldrin-tbl-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        unsetenv("GCC_ELF_TBL");
    }
    void TearDown() override { fs::remove_all(dir); }

    // A file of one type page (type 512 -> pool handle 2 << 16) and pool pages
    // 2 and 3; cut short by `missing` bytes.
    void WriteFile(uint16_t poolPages, std::size_t missing = 0, uint16_t typePages = 1)
    {
        std::vector<uint8_t> bytes(kTypeTableHeaderSize);
        Put16(bytes, 0, 4);
        Put16(bytes, 2, typePages);
        Put16(bytes, 4, kTypesPerPage);
        bytes[6] = 1;   // one type
        Put16(bytes, 10, 100);
        Put16(bytes, 12, poolPages);
        std::vector<uint8_t> page(kPageSize);
        page[0] = 0;
        page[1] = 0;
        page[2] = 2;
        page[3] = 0;
        bytes.insert(bytes.end(), page.begin(), page.end());
        for (uint16_t p = 2; p < poolPages; ++p) {
            std::vector<uint8_t> pool(kPageSize, 0);
            pool[0] = 5;
            std::memcpy(pool.data() + 1, "ytag", 4);
            bytes.insert(bytes.end(), pool.begin(), pool.end());
        }
        bytes.resize(bytes.size() - missing);
        std::ofstream(dir / kTypeTableFileName, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string Program() const { return (dir / "prog.elf").string(); }

    fs::path dir;
};

TEST_F(TypeTableFileTest, LoadsTypesAndPoolPagesBesideTheProgram)
{
    WriteFile(4);
    ASSERT_EQ(LoadTypeTableFile(Program().c_str()), 0);
    EXPECT_EQ(TypeCount(), 1u);
    EXPECT_EQ(TypeTableFileLimit, 513u);
    EXPECT_EQ(NamePoolPages.used, 4u);
    EXPECT_EQ(NamePoolPages.fill, 100u);
    uint32_t length;
    const uint8_t* d = TypeDescriptorBytes(512, &length);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d), 4), "ytag");
    EXPECT_EQ(AddDynamicType(reinterpret_cast<const uint8_t*>("z"), 1), 513u);   // numbered after the file's
}

TEST_F(TypeTableFileTest, TwoPoolPagesLoadNoPoolPage)
{
    WriteFile(2);
    ASSERT_EQ(LoadTypeTableFile(Program().c_str()), 0);
    EXPECT_EQ(NamePoolPages.used, 1u);
}

TEST_F(TypeTableFileTest, MissingShortAndOversizedFiles)
{
    EXPECT_EQ(LoadTypeTableFile(Program().c_str()), -1);
    WriteFile(4, 10);
    EXPECT_EQ(LoadTypeTableFile(Program().c_str()), 2);
    WriteFile(4, 0, 200);   // more type pages than this store has
    EXPECT_EQ(LoadTypeTableFile(Program().c_str()), 3);
}

TEST_F(TypeTableFileTest, PathFromTheEnvironment)
{
    char path[256];
    setenv("GCC_ELF_TBL", "C:\\TBL\\", 1);
    ASSERT_TRUE(TypeTableFilePath("x.elf", path, sizeof path));
    EXPECT_STREQ(path, "C:\\TBL\\__elfcom.elf");
    setenv("GCC_ELF_TBL", "/opt/tbl", 1);
    ASSERT_TRUE(TypeTableFilePath("x.elf", path, sizeof path));
    EXPECT_STREQ(path, "/opt/tbl\\__elfcom.elf");
    setenv("GCC_ELF_TBL", std::string(300, 'd').c_str(), 1);
    EXPECT_FALSE(TypeTableFilePath("x.elf", path, sizeof path));
    unsetenv("GCC_ELF_TBL");
    ASSERT_TRUE(TypeTableFilePath("/work/bin/dry", path, sizeof path));
    EXPECT_STREQ(path, "/work/bin/__elfcom.elf");
}

TEST_F(TypeTableFileTest, WindowSlidesKeepingTheBytesAhead)
{
    std::vector<uint8_t> data(200000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7 + i / 251);
    std::ofstream(dir / "sec.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    int32_t handle = FileOpen((dir / "sec.bin").string().c_str(), kFileRead);
    ASSERT_EQ(DbgBufInit(handle), kDbgBufWindow);
    DbgBufSeek(1000);
    DbgBufCursor = DbgBuf + 1000;
    DbgBufRefill();   // plenty ahead: nothing moves
    EXPECT_EQ(DbgBufCursor, DbgBuf + 1000);
    DbgBufCursor = DbgBuf + kDbgBufWindow - 100;
    DbgBufRefill();
    EXPECT_EQ(DbgBufCursor, DbgBuf + kDbgBufAhead - 100);
    EXPECT_EQ(DbgBufFilePosition, 1000u + 61440);
    for (uint32_t i = 0; i < kDbgBufWindow; i += 997)
        ASSERT_EQ(DbgBuf[i], data[DbgBufFilePosition + i]) << i;
    DbgBufCursor = DbgBuf + kDbgBufWindow + 5;   // a jump past the window
    DbgBufRefill();
    EXPECT_EQ(DbgBufFilePosition, 1000u + 61440 + kDbgBufWindow + 5);
    EXPECT_EQ(DbgBuf[0], data[DbgBufFilePosition]);
    FileClose(handle);
}
