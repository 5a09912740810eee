// The history-state file RVDVR4120T.DAT: its byte layout, the round trip,
// and what a damaged or short file does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/handover.h"
#include "engine/keyinput.h"
#include "engine/lineeditor.h"
#include "file_size_limit.h"
#include "resources/message_ids.h"
#include "ui_double.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes; a file that is not there gives an empty string.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the file with exactly these bytes, in binary so line ends are not changed.
void WriteAll(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Each test starts with an empty ring, empty key macro slots and no message, with its own
// TestWorkFolder.
class HistoryStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearHistoryRing();
        for (auto& slot : UserKeyMacroSlots)
            slot[0] = 0;
        EngineMessageWord = 0;
    }
    // A state file as SaveHistoryState writes it for the ring's current bytes.
    std::string SavedFile()
    {
        SaveHistoryState();
        return ReadAll(kHistoryStateFileName);
    }
    TestWorkFolder work_{"veldrin-history"};
};

TEST_F(HistoryStateTest, LayoutIsHeadTailFlagRingThenTexts)
{
    // After one added line: head is 7 ("DB 100" plus its NUL), tail is 0 and the flag is 1, each a
    // two-byte little-endian word, filling the first six bytes. The ring starts at byte 6.
    HistoryAdd("DB 100");
    std::strcpy(UserKeyMacroSlots[1], "G\r");
    std::string file = SavedFile();
    // The texts follow the fixed record of kHistoryRecordSize bytes: the ten key macro slots, then
    // 32 defines, each a NUL-ended string.
    ASSERT_GE(file.size(), static_cast<size_t>(kHistoryRecordSize));
    EXPECT_EQ(file.substr(0, 6), std::string("\x07\x00\x00\x00\x01\x00", 6));
    EXPECT_EQ(file.substr(6, 7), std::string("DB 100\0", 7));
    // Slot 0 empty, slot 1 "G\r", eight more empty slots, 32 empty defines.
    EXPECT_EQ(file.substr(kHistoryRecordSize), std::string("\0G\r\0", 4) + std::string(8 + 32, '\0'));
}

TEST_F(HistoryStateTest, RoundTripKeepsHistoryAndKeyMacros)
{
    HistoryAdd("DB 100");
    HistoryAdd("G");
    std::strcpy(UserKeyMacroSlots[4], "MLIST\r");
    SaveHistoryState();
    ClearHistoryRing();
    UserKeyMacroSlots[4][0] = 0;

    // The saved file is loaded into the cleared ring and the cleared slot 4. The newest line
    // starting with D comes back, and no file with the $$$ extension is left.
    LoadHistoryState();
    char out[kWorkingLineSize];
    CommandHistoryRing.cursor = CommandHistoryRing.head;
    ASSERT_EQ(HistorySearch("D", out, kHistoryOlder), 1);
    EXPECT_STREQ(out, "DB 100");
    EXPECT_STREQ(UserKeyMacroSlots[4], "MLIST\r");
    EXPECT_FALSE(fs::exists("RVDVR4120T.$$$"));
}

// The parameter's name for the test, the damage to make, and for a cut the length to keep.
struct DamageCase {
    const char* name;
    int offset;   // byte to change, -1 to cut the file to `length`
    char value;
    size_t length;
};

class DamagedStateTest : public HistoryStateTest, public ::testing::WithParamInterface<DamageCase> { };

TEST_P(DamagedStateTest, NothingOfTheFileIsUsedAndTheFileStays)
{
    // Each damaged file is rejected whole: the ring stays empty, the cleared slot stays empty, and
    // the file on disk is not rewritten.
    HistoryAdd("DB 100");
    std::strcpy(UserKeyMacroSlots[0], "G\r");
    std::string file = SavedFile();
    const DamageCase& c = GetParam();
    if (c.offset >= 0)
        file[c.offset] = c.value;
    else
        file.resize(c.length);
    WriteAll(kHistoryStateFileName, file);
    ClearHistoryRing();
    UserKeyMacroSlots[0][0] = 0;

    LoadHistoryState();
    EXPECT_EQ(CommandHistoryRing.nonEmpty, 0);
    EXPECT_EQ(CommandHistoryRing.head, 0);
    EXPECT_EQ(UserKeyMacroSlots[0][0], 0);
    EXPECT_EQ(ReadAll(kHistoryStateFileName), file);
}

// Offset 1 and offset 3 are the high bytes of head and tail, so 0x06 and 0x7F push them far past
// the ring, and offset 4 sets the flag to 2. The cut files end inside the ring (1000 and 1403
// bytes), right at the record's end, or two bytes into the texts.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedStateTest,
    ::testing::Values(DamageCase{"HeadOutOfRange", 1, 0x06, 0}, DamageCase{"TailOutOfRange", 3, 0x7F, 0},
                      DamageCase{"FlagOutOfRange", 4, 2, 0}, DamageCase{"ShorterThanTheRing", -1, 0, 1000},
                      DamageCase{"RingCutShort", -1, 0, 1403}, DamageCase{"NoTextSection", -1, 0, kHistoryRecordSize},
                      DamageCase{"TextCutOff", -1, 0, kHistoryRecordSize + 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HistoryStateTest, MissingFileLeavesAnEmptyHistory)
{
    // Lines left in memory, and no file: the started engine has no history.
    HistoryAdd("DB 100");
    ASSERT_FALSE(fs::exists(kHistoryStateFileName));
    // Starting the interface loads the state. With no file, the lines added above are gone.
    UiDouble ui;
    ui.Start();
    EXPECT_EQ(CommandHistoryRing.nonEmpty, 0);
    char out[kWorkingLineSize];
    EXPECT_EQ(HistorySearch("", out, kHistoryOlder), 0);
    ui.Quit();
}

TEST_F(HistoryStateTest, TooManyMacroTextsStayLoadable)
{
    // Ten slots of 1000 characters are more than the text section holds. The save writes what fits
    // and the rest as empty strings, so the file stays within the two sizes and still loads.
    for (auto& slot : UserKeyMacroSlots) {
        std::memset(slot, 'K', 1000);
        slot[1000] = 0;
    }
    std::string file = SavedFile();
    EXPECT_LE(file.size(), static_cast<size_t>(kHistoryRecordSize + kHistoryTextSectionSize));
    HistoryAdd("DB 1");
    SaveHistoryState();
    ClearHistoryRing();
    LoadHistoryState();
    EXPECT_EQ(CommandHistoryRing.nonEmpty, 1);
    EXPECT_EQ(std::strlen(UserKeyMacroSlots[0]), 1000u);
    EXPECT_EQ(UserKeyMacroSlots[9][0], 0);   // what did not fit was written empty
}

TEST_F(HistoryStateTest, FailedSaveKeepsTheOldFileAndSaysSo)
{
    HistoryAdd("DB 100");
    std::string old = SavedFile();
    HistoryAdd("G");
    {
        // Writes are capped at 1024 bytes only inside this block, so this save fails part way.
        FileSizeLimit full(1024);   // the record alone takes 1406 bytes
        EXPECT_FALSE(SaveHistoryState());
    }
    EXPECT_EQ(ReadAll(kHistoryStateFileName), old);
    // Reported as the message plus one. The scan below counts files whose names start with the
    // state file's name, to show no partial copy is left.
    EXPECT_EQ(EngineMessageWord, kMessageHistorySaveFailed + 1);
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator("."))
        files += entry.path().filename().string().rfind(kHistoryStateFileName, 0) == 0;
    EXPECT_EQ(files, 1) << "no new file is left beside it";
}

TEST_F(HistoryStateTest, SaveReplacesAFileNamedInAnotherCase)
{
    // The first save is renamed to a lower-case name. The second save must write to that file
    // instead of making a new one, so the exact-case name does not exist afterwards, and loading
    // finds the newer line G.
    HistoryAdd("DB 100");
    SaveHistoryState();
    fs::rename(kHistoryStateFileName, "rvdvr4120t.dat");
    HistoryAdd("G");
    SaveHistoryState();
    EXPECT_FALSE(fs::exists(kHistoryStateFileName));
    ClearHistoryRing();
    LoadHistoryState();
    char out[kWorkingLineSize];
    CommandHistoryRing.cursor = CommandHistoryRing.head;
    ASSERT_EQ(HistorySearch("", out, kHistoryOlder), 1);
    EXPECT_STREQ(out, "G");
}

TEST_F(HistoryStateTest, MemoFileIsMadeWhenMissing)
{
    // Loading makes the memo file when it is missing, and the memo file is then available.
    LoadHistoryState();
    EXPECT_TRUE(fs::exists(kMemoFileName));
    EXPECT_EQ(IsMemoFileUnavailable(), 0);
}

}   // namespace
