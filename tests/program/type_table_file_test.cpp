/*
 * Tests loading the type-table file, which holds a header, type pages of name-handle slots and
 * name-pool pages numbered from 2. The file is found beside the program or in the directory named
 * by GCC_ELF_TBL. LoadTypeTableFile returns 0 on success, -1 when the file is missing, 2 for a
 * short or damaged file and 3 when the file has more type pages than the store. A refused file
 * leaves the store as it was. WriteTable builds each file byte by byte. The last test covers the
 * debug-section buffer's sliding window.
 */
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

// Little-endian: low byte first.
void Put16(std::vector<uint8_t>& h, std::size_t at, uint16_t v)
{
    h[at] = static_cast<uint8_t>(v);
    h[at + 1] = static_cast<uint8_t>(v >> 8);
}

}   // namespace

class TypeTableFileTest : public StoreFixture {
public:
    // One byte run placed into a pool page of the file.
    struct Poke {
        uint32_t page;
        uint32_t offset;
        std::vector<uint8_t> bytes;
    };

protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        dir = fs::temp_directory_path() / ("veldrin-tbl-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // With GCC_ELF_TBL unset, the file is looked for in the program's own directory.
        unsetenv("GCC_ELF_TBL");
    }
    void TearDown() override { fs::remove_all(dir); }

    // A file of `typePages` type pages whose first slots are `slots`, and
    // pool pages 2 to poolPages - 1 (the newest filled to poolFill); cut
    // short by `missing` bytes.
    void WriteTable(const std::vector<NameHandle>& slots, uint16_t poolPages, const std::vector<Poke>& pokes,
                    uint16_t poolFill = 100, std::size_t missing = 0, uint16_t typePages = 1)
    {
        std::vector<uint8_t> bytes(kTypeTableHeaderSize);
        // The header records the bytes used by the slots (4 each), the page counts, the slot
        // count, and the newest pool page's fill.
        Put16(bytes, 0, static_cast<uint16_t>(slots.size() * 4));
        Put16(bytes, 2, typePages);
        Put16(bytes, 4, kTypesPerPage);
        bytes[6] = static_cast<uint8_t>(slots.size());
        Put16(bytes, 10, poolFill);
        Put16(bytes, 12, poolPages);
        std::vector<uint8_t> types(kPageSize * typePages);
        std::memcpy(types.data(), slots.data(), slots.size() * 4);
        bytes.insert(bytes.end(), types.begin(), types.end());
        // Pool pages start at number 2, so the file holds poolPages - 2 of them.
        for (uint32_t p = 2; p < poolPages; ++p) {
            std::vector<uint8_t> pool(kPageSize, 0);
            for (const Poke& poke : pokes)
                if (poke.page == p)
                    std::memcpy(pool.data() + poke.offset, poke.bytes.data(), poke.bytes.size());
            bytes.insert(bytes.end(), pool.begin(), pool.end());
        }
        // Cutting bytes from the end produces the short files.
        bytes.resize(bytes.size() - missing);
        std::ofstream(dir / kTypeTableFileName, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Type 512 is the structure "tag" without members at the start of pool
    // page 2, when the file holds that page.
    void WriteFile(uint16_t poolPages, std::size_t missing = 0, uint16_t typePages = 1)
    {
        // A handle holds its pool page in the high 16 bits and the offset in the low 16, so 2 <<
        // 16 is page 2, offset 0.
        NameHandle slot = poolPages > 2 ? 2u << 16 : 0;
        WriteTable({slot}, poolPages, {{2, 0, kTagStruct}}, 100, missing, typePages);
    }

    // The first byte is the length of the descriptor after it; the loaded descriptor is the 8
    // bytes that follow.
    static inline const std::vector<uint8_t> kTagStruct = {8, kStructType, 0, 0, kNameItem, 3, 't', 'a', 'g'};

    std::string Program() const { return (dir / "prog.elf").string(); }

    fs::path dir;
};

TEST_F(TypeTableFileTest, LoadsTypesAndPoolPagesBesideTheProgram)
{
    WriteFile(4);
    ASSERT_EQ(LoadTypeTableFile(Program().c_str()), 0);
    EXPECT_EQ(TypeCount(), 1u);
    // The file's one slot is type 512, so the limit is 513.
    EXPECT_EQ(TypeTableFileLimit, 513u);
    EXPECT_EQ(NamePoolPages.used, 4u);
    EXPECT_EQ(NamePoolPages.fill, 100u);
    uint32_t length;
    const uint8_t* d = TypeDescriptorBytes(512, &length);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(length, 8u);
    EXPECT_EQ(std::vector<uint8_t>(d, d + length), std::vector<uint8_t>(kTagStruct.begin() + 1, kTagStruct.end()));
    // Types added later are numbered after the file's last type.
    EXPECT_EQ(AddDynamicType(reinterpret_cast<const uint8_t*>("z"), 1), 513u);   // numbered after the file's
}

TEST_F(TypeTableFileTest, TwoPoolPagesLoadNoPoolPage)
{
    WriteFile(2);
    ASSERT_EQ(LoadTypeTableFile(Program().c_str()), 0);
    // A file with no pool pages adds no pool page to the store.
    EXPECT_EQ(NamePoolPages.used, 1u);
}

TEST_F(TypeTableFileTest, MissingShortAndOversizedFiles)
{
    EXPECT_EQ(LoadTypeTableFile(Program().c_str()), -1);
    WriteFile(4, 10);
    // 10 bytes short gives 2, a bad file.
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
    EXPECT_STREQ(path, "/opt/tbl/__elfcom.elf");
    setenv("GCC_ELF_TBL", std::string(300, 'd').c_str(), 1);
    // A 300-character directory cannot fit the 256-byte path, so the call fails.
    EXPECT_FALSE(TypeTableFilePath("x.elf", path, sizeof path));
    unsetenv("GCC_ELF_TBL");
    // Without the variable, the file name is placed in the program's directory.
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
    // Within 100 bytes of the window's end, the window slides forward by kDbgBufWindow -
    // kDbgBufAhead (61440 here), so kDbgBufAhead bytes stay ahead of the cursor.
    DbgBufRefill();
    EXPECT_EQ(DbgBufCursor, DbgBuf + kDbgBufAhead - 100);
    EXPECT_EQ(DbgBufFilePosition, 1000u + 61440);
    for (uint32_t i = 0; i < kDbgBufWindow; i += 997)
        ASSERT_EQ(DbgBuf[i], data[DbgBufFilePosition + i]) << i;
    // When the cursor jumps past the window, the window starts again at the cursor's file
    // position.
    DbgBufCursor = DbgBuf + kDbgBufWindow + 5;   // a jump past the window
    DbgBufRefill();
    EXPECT_EQ(DbgBufFilePosition, 1000u + 61440 + kDbgBufWindow + 5);
    EXPECT_EQ(DbgBuf[0], data[DbgBufFilePosition]);
    FileClose(handle);
}

// A file whose pool entries or descriptors would be read past their page or
// their length is refused as a bad file, and the store stays empty.
struct DamagedCase {
    const char* what;
    NameHandle slot;   // the handle of type 512
    std::vector<TypeTableFileTest::Poke> pokes;
    uint16_t poolFill;
};

// Each case's description names it in test output.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.what; }

class DamagedTypeTableTest : public TypeTableFileTest, public ::testing::WithParamInterface<DamagedCase> { };

TEST_P(DamagedTypeTableTest, IsRefusedAndLeavesTheStoreEmpty)
{
    const DamagedCase& c = GetParam();
    WriteTable({c.slot}, 3, c.pokes, c.poolFill);
    // The pool's page count and fill are recorded first, so the test can check that a refused load
    // leaves them unchanged.
    uint32_t poolPages = NamePoolPages.used, poolFill = NamePoolPages.fill;
    EXPECT_EQ(LoadTypeTableFile(Program().c_str()), 2) << c.what;
    EXPECT_EQ(TypeCount(), 0u) << c.what;
    EXPECT_EQ(NamePoolPages.used, poolPages) << c.what;
    EXPECT_EQ(NamePoolPages.fill, poolFill) << c.what;
}

// This fill puts the whole page in use, so only the page's end limits the entries in those cases.
constexpr uint16_t kFullPage = 0x8000;
constexpr NameHandle kPage2 = 2u << 16;

// Each case points type 512 at a pool offset whose bytes break one rule; in the last case the
// handle's high half is 0, a page the file does not supply.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedTypeTableTest,
    ::testing::Values(
        DamagedCase{"a two-byte prefix in the page's last byte", kPage2 | 0x7FFF, {{2, 0x7FFF, {0x80}}}, kFullPage},
        DamagedCase{"a long entry running past its page",
                    kPage2 | 0x7FD8,
                    {{2, 0x7FD8, {0x80, 0x40, kPointerType, 's', kTypeWord, 0x80, 0, 0, 0}}},
                    kFullPage},
        DamagedCase{"an entry past the newest page's fill",
                    kPage2 | 200,
                    {{2, 200, {7, kPointerType, 's', kTypeWord, 0x80, 0, 0, 0}}},
                    100},
        DamagedCase{
            "a member count past the descriptor", kPage2, {{2, 0, {5, kStructType, 0, 5, kNameItem, 0}}}, kFullPage},
        DamagedCase{"a tag name past the descriptor", kPage2, {{2, 0, {4, kStructType, 0, 0, kNameItem}}}, kFullPage},
        DamagedCase{"a pointer without its target", kPage2, {{2, 0, {2, kPointerType, 's'}}}, kFullPage},
        DamagedCase{"an array without its element type", kPage2, {{2, 0, {2, kArrayType, 8}}}, kFullPage},
        DamagedCase{"a function cut short", kPage2, {{2, 0, {1, kFunctionType}}}, kFullPage},
        DamagedCase{"a typedef whose tag name runs past its page",
                    kPage2,
                    {{2, 0, {10, kTypeWord, 0x80, 0, 0, 0, kTagNameWord, 0xFF, 0x7F, 2, 0}}, {2, 0x7FFF, {0x80}}},
                    kFullPage},
        DamagedCase{"a page the file does not hold", 5u << 16, {}, kFullPage},
        DamagedCase{"the program's own first page", 1400, {}, kFullPage}));

TEST_F(TypeTableFileTest, AFailedPageReadLeavesAnEmptyStore)
{
    uint32_t poolPages = NamePoolPages.used, poolFill = NamePoolPages.fill;
    WriteFile(4, 10);   // the last pool page is cut short
    ASSERT_EQ(LoadTypeTableFile(Program().c_str()), 2);
    EXPECT_EQ(TypeCount(), 0u);
    EXPECT_EQ(NamePoolPages.used, poolPages);
    EXPECT_EQ(NamePoolPages.fill, poolFill);
    // Type numbering is the same as in an empty store, because the failed load was undone.
    EXPECT_EQ(AddDynamicType(reinterpret_cast<const uint8_t*>("z"), 1), 544u);   // as in an empty store
}
