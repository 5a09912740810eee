// One line down in the command window at the end of the scroll-back goes on
// with the last command's dump or TLB listing, a line at a time, the prompt
// after it, until the listing ends; any other command ends it first.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/code_events.h"
#include "interpreter_fixture.h"
#include "resources/message_ids.h"
#include "target/memory_layer.h"
#include "target_bytes.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr uint16_t kCommandWindowKind = 11;

class ListingContinuationTest : public EngineSession {
protected:
    void SetUp() override
    {
        EngineSession::SetUp();
        Poke(0x80FFFFC0, Bytes(0x40, 0x11));
    }

    static std::vector<std::string> Split(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // The text one line down printed, split into lines.
    std::vector<std::string> LineDown()
    {
        const std::uint8_t* mark = ScrollBackRing.end;
        EngineInputMailbox.sender = kCommandWindowKind;
        ui_.SendKeyCode(kCodeLineDown);
        return Split(TextSince(mark));
    }

    // The entry's line as "TLB entry" lists it (the number is hexadecimal).
    std::string Listed(const std::string& entry) { return Split(Run("TLB " + entry))[1]; }

};

const std::string kOnes = "11 11 11 11 11 11 11 11  11 11 11 11 11 11 11 11  ................";

TEST_F(ListingContinuationTest, DumpGoesOnLineByLineUntilUnmappedMemory)
{
    Run("D 80FFFFC0");
    EXPECT_THAT(LineDown(), ElementsAre("", "80FFFFD0  " + kOnes, ">"));
    // A plain D goes on after the line added, and is continued in turn.
    EXPECT_THAT(Run("D"), ::testing::HasSubstr("\n80FFFFE0  " + kOnes));
    EXPECT_THAT(LineDown(), ElementsAre("", "80FFFFF0  " + kOnes, ">"));
    std::string mapError = LoadMessageText(kMessageMapError);
    if (mapError[0] == '\n')
        mapError.erase(0, 1);
    EXPECT_THAT(LineDown(), ElementsAre("", mapError, ">"));
    EXPECT_THAT(LineDown(), IsEmpty()) << "the map error ended the dump";
}

// The top 32 bytes of the address space, kseg3 pages the TLB maps.
TEST_F(ListingContinuationTest, DumpEndsAtTheTopOfTheAddressSpace)
{
    SavedMemoryMap saved;
    Run("TLB 0=0,FFFFF800,117,157");
    ASSERT_EQ(AddMemoryMapRange(0xFFFFFFE0, 0xFFFFFFFF), 0);
    Run("D FFFFFFE0");
    EXPECT_THAT(LineDown(), ElementsAre("", ::testing::StartsWith("FFFFFFF0  "), ">"));
    EXPECT_THAT(LineDown(), IsEmpty());
}

TEST_F(ListingContinuationTest, TlbListingGoesOnToTheLastEntry)
{
    const std::string third = Listed("3"), last = Listed("1F");
    Run("TLB 1,2");
    EXPECT_THAT(LineDown(), ElementsAre("", third, ">"));
    Run("TLB 1E");
    EXPECT_THAT(LineDown(), ElementsAre("", last, ">"));
    EXPECT_THAT(LineDown(), IsEmpty());
    Run("TLB 1F");
    EXPECT_THAT(LineDown(), IsEmpty());
}

// Only the last command's listing goes on: not after another command, nor
// after a TLB change.
TEST_F(ListingContinuationTest, AnotherCommandEndsTheListing)
{
    for (const char* other : {"H 1", "TLB 5=0,0,0,0", "ZZZ"}) {
        SCOPED_TRACE(other);
        Run("D 80FFFFC0");
        Run(other);
        EXPECT_THAT(LineDown(), IsEmpty());
    }
}

// What was typed at the prompt moves to the new prompt; the listing's lines
// stay in the scroll-back when the line is entered.
TEST_F(ListingContinuationTest, TypedTextFollowsTheNewPrompt)
{
    Run("D 80FFFFC0");
    const std::uint8_t* mark = ScrollBackRing.end;
    ui_.TypeChar('H');
    ui_.TypeChar(' ');
    LineDown();
    EXPECT_EQ(UiDouble::ScreenRow(TextScreen.cursorRow), ">H");
    EXPECT_EQ(UiDouble::ScreenRow(TextScreen.cursorRow - 2), ">") << "the old prompt row is cleared";
    ui_.TypeLine("1");
    const std::string text = TextSince(mark);
    EXPECT_THAT(text, ::testing::StartsWith("\n80FFFFD0  " + kOnes + "\n>H 1\n")) << text;
}

}   // namespace
