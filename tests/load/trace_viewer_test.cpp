// The trace of a program the cross compiler built, run with recording on:
// the frames are the instructions it ran (its calls and loops, its stores
// with their values), TD shows them as UX does with their source lines and
// pages through a full trace memory across the cache's fills both ways.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "engine/code_events.h"
#include "load/exec_fixture.h"
#include "program/mips_encoding.h"
#include "resources/message_ids.h"
#include "target/memory_layer.h"
#include "target/trace_cache.h"
#include "target/trace_internal.h"
#include "target/trace_record_state.h"

namespace {

constexpr uint16_t kDataFlag = 0x4, kStoreAccess = 0x100;

uint32_t BigEndianWord(const uint8_t* b)
{
    return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
}

class TraceViewerTest : public ExecSession {
protected:
    void SetUp() override
    {
        ExecSession::SetUp();
        Load(TestProgram("exec"));
        savedOptions_ = TraceOptionWord;
    }
    // Breakpoints outlive the session.
    void TearDown() override
    {
        Run("BC *");
        TraceOptionWord = savedOptions_;
        ExecSession::TearDown();
    }

    // Every frame of the held trace, oldest first, read through the cache.
    static std::vector<ZxeTraceFrame> Frames()
    {
        std::vector<ZxeTraceFrame> frames;
        if (!TraceReportRange())
            return frames;
        for (int32_t n = TraceView.firstFrame; n <= TraceView.lastFrame; ++n) {
            ZxeTraceFrame frame{};
            EXPECT_EQ(TraceGetFrame(n, 0, &frame), TraceFrameResult::Found) << n;
            frames.push_back(frame);
        }
        return frames;
    }

    // The console's lines without their colour escapes.
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::string plain;
        for (size_t i = 0; i < text.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (c == 0xFF)
                ++i;
            else if (c != 0xFE)
                plain += static_cast<char>(c);
        }
        std::vector<std::string> lines;
        std::istringstream in(plain);
        for (std::string line; std::getline(in, line);)
            if (!line.empty())
                lines.push_back(line);
        return lines;
    }
    // Runs of blanks and tabs as one blank.
    static std::string Squeezed(const std::string& text)
    {
        std::string out;
        for (char c : text)
            if (c != ' ' && c != '\t')
                out += c;
            else if (!out.empty() && out.back() != ' ')
                out += ' ';
        return out;
    }

    // The frame numbers of TD's numbered lines, in order.
    static std::vector<int32_t> Numbers(const std::string& text)
    {
        static const std::regex numbered("^ *(-?[0-9]+)[* ][0-9A-F]{8} .*");
        std::vector<int32_t> numbers;
        for (const std::string& line : Lines(text)) {
            std::smatch m;
            if (std::regex_match(line, m, numbered))
                numbers.push_back(std::stoi(m[1]));
        }
        return numbers;
    }

    // A plain G records the trace; it runs to a breakpoint at the address.
    void GoRecordingTo(uint32_t address)
    {
        Run("BP " + Hex(address));
        Run("G");
        ASSERT_EQ(Pc(), address);
    }

    uint16_t savedOptions_ = 0;
};

TEST_F(TraceViewerTest, FramesAreTheInstructionsRunBeforeTheStopWithTheirStores)
{
    GoRecordingTo(Symbol("spin"));
    const std::vector<ZxeTraceFrame> frames = Frames();
    ASSERT_GT(frames.size(), 50u);
    EXPECT_EQ(frames.back().frame, 0);
    int leafEntries = 0, factEntries = 0;
    std::vector<uint32_t> sinkStores;
    for (size_t i = 0; i < frames.size(); ++i) {
        const ZxeTraceFrame& f = frames[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(f.frame, frames[0].frame + static_cast<int32_t>(i));
        EXPECT_EQ(BigEndianWord(f.data), ReadTargetWord(f.address)) << std::hex << f.address;
        leafEntries += f.address == Symbol("leaf");
        factEntries += f.address == Symbol("fact");
        if ((f.flags & kDataFlag) && (f.access & kStoreAccess) && f.dataAddress == Symbol("sink"))
            sinkStores.push_back(BigEndianWord(f.data + 8));
        if (i > 0) {
            uint64_t earlier = 0, later = 0;
            ASSERT_TRUE(FrameTimeStamp(frames[i - 1], &earlier) && FrameTimeStamp(f, &later));
            EXPECT_LE(earlier, later);
        }
    }
    // main's loop calls leaf three times, then once through the pointer;
    // fact(4) enters four times.
    EXPECT_EQ(leafEntries, 4);
    EXPECT_EQ(factEntries, 4);
    EXPECT_EQ(sinkStores, (std::vector<uint32_t>{3, 7, 12, 36, 44}));
    uint64_t first = 0, last = 0;
    FrameTimeStamp(frames.front(), &first);
    FrameTimeStamp(frames.back(), &last);
    EXPECT_LT(first, last);
    // The last instruction run is the call of spin or its delay slot.
    const uint32_t call = mips::Jal(Symbol("spin"));
    EXPECT_TRUE(BigEndianWord(frames.back().data) == call || BigEndianWord(frames[frames.size() - 2].data) == call);
}

TEST_F(TraceViewerTest, TdShowsAFrameAsUxDoesWithItsLabelAndSourceLine)
{
    const uint32_t leaf = Symbol("leaf");
    std::string ux;
    for (const std::string& line : Lines(Run("UX " + Hex(leaf) + "," + Hex(leaf))))
        if (line.rfind(Hex(leaf) + " ", 0) == 0)
            ux = line.substr(18);   // past address and word
    ASSERT_FALSE(ux.empty());
    GoRecordingTo(Symbol("spin"));
    int32_t number = 0;
    for (const ZxeTraceFrame& f : Frames())
        if (f.address == leaf) {
            number = f.frame;
            break;
        }
    ASSERT_LT(number, 0);
    const std::string opened = Run("TD");
    EXPECT_NE(opened.find(" Trace Data  = " + std::to_string(TraceView.firstFrame) + " to 0"), std::string::npos)
        << opened;
    const std::vector<std::string> page = Lines(Run("N " + std::to_string(number)));
    Run("Q");
    const auto label = std::find(page.begin(), page.end(), "leaf:");
    ASSERT_NE(label, page.end());
    ASSERT_LT(label + 2, page.end());
    char source[16];
    std::snprintf(source, sizeof source, ":%04u:", LineStartingAt(leaf));
    EXPECT_NE(label[1].find(std::string("EXEC.C") + source), std::string::npos) << label[1];
    char numbered[32];
    std::snprintf(numbered, sizeof numbered, "%7d %08X ", number, leaf);
    EXPECT_EQ(label[2].rfind(numbered, 0), 0u) << label[2];
    char word[16];
    std::snprintf(word, sizeof word, " %08X ", ReadTargetWord(leaf));
    EXPECT_NE(Squeezed(label[2]).find(word + Squeezed(ux)), std::string::npos) << label[2] << "\n" << ux;
}

TEST_F(TraceViewerTest, EmptyTraceAndUnknownKeysAreRefused)
{
    EXPECT_NE(Run("TD").find(Message(kMessageNoTraceData)), std::string::npos);
    GoRecordingTo(Symbol("leaf"));
    Run("TD");
    EXPECT_NE(Run("X").find(Message(kMessageCommandError)), std::string::npos);
    EXPECT_NE(Run("N 5").find(Message(kMessageBadAddress)), std::string::npos) << "after the last frame";
    EXPECT_NE(Run("U -3,-5").find(Message(kMessageBadAddress)), std::string::npos);
    // A page back from the first page stays at the first frame.
    const std::vector<int32_t> back = Numbers(Run("-P"));
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back.front(), TraceView.firstFrame);
    EXPECT_EQ(TraceView.pageStart, TraceView.firstFrame) << "the next page back starts there too";
    // The last page starts a page of frames before the last frame.
    const std::vector<int32_t> last = Numbers(Run("-B"));
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.front(), std::max(TraceView.firstFrame, -TracePageLines()));
    Run("Q");
    EXPECT_EQ(Pc(), Symbol("leaf")) << "the prompt takes commands again";
    EXPECT_EQ(Run("R").find(Message(kMessageCommandError)), std::string::npos);
}

// At the end of the scroll-back one line down goes on with the listing a
// line at a time, where the next page would have started; a stop ends it.
TEST_F(TraceViewerTest, LineDownContinuesTheListingUntilAStop)
{
    constexpr uint16_t kCommandWindowKind = 11;
    GoRecordingTo(Symbol("leaf"));
    Run("TD");
    std::vector<int32_t> numbers = Numbers(Run("B"));
    ASSERT_FALSE(numbers.empty());
    std::string more;
    for (int i = 0; i < 60 && Numbers(more).size() < 3; ++i) {
        const uint8_t* mark = ScrollBackRing.end;
        EngineInputMailbox.sender = kCommandWindowKind;
        ui_.SendKeyCode(kCodeLineDown);
        const std::string line = TextSince(mark);
        ASSERT_EQ(Lines(line).size(), 2u) << "one trace line, then the prompt";
        more += line;
    }
    const std::vector<int32_t> added = Numbers(more);
    ASSERT_EQ(added.size(), 3u);
    numbers.insert(numbers.end(), added.begin(), added.end());
    // The next page, after its header.
    const std::string next = Run("");
    const std::vector<int32_t> page = Numbers(next.substr(next.rfind("Cycle Address")));
    ASSERT_FALSE(page.empty());
    numbers.insert(numbers.end(), page.begin(), page.end());
    for (size_t i = 0; i < numbers.size(); ++i)
        ASSERT_EQ(numbers[i], TraceView.firstFrame + static_cast<int32_t>(i));
    Run("Q");
    // A run that ended while the listing had lines left.
    TraceView.more = 1;
    RunState = kRunStopSeen;
    FinishRun();
    EXPECT_EQ(TraceView.more, 0u);
}

TEST_F(TraceViewerTest, FullTraceMemoryPagesAcrossCacheFillsBothWays)
{
    Run("&TFULL BREAK");
    TraceOptionWord |= kTraceStopWhenFull;
    RunToStop("G");
    EXPECT_NE(Run("TD").find(" Trace Data  = -262143 to 0"), std::string::npos);
    std::vector<int32_t> numbers = Numbers(Run("B"));
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.front(), -262143);
    // Forwards from a frame past the end of the fill around it: every frame
    // once, in order.
    const int32_t from = -200000;
    numbers = Numbers(Run("N " + std::to_string(from)));
    while (numbers.back() < from + kTraceCacheFrames / 2 + 100) {
        const std::vector<int32_t> page = Numbers(Run(""));
        ASSERT_FALSE(page.empty());
        numbers.insert(numbers.end(), page.begin(), page.end());
    }
    for (size_t i = 0; i < numbers.size(); ++i)
        ASSERT_EQ(numbers[i], from + static_cast<int32_t>(i));
    // Backwards past the start of that fill: each page starts a page of
    // frames before the one before it.
    int32_t start = Numbers(Run("N " + std::to_string(from))).front();
    while (start > from - kTraceCacheFrames / 2 - 100) {
        const std::vector<int32_t> page = Numbers(Run("-"));
        ASSERT_FALSE(page.empty());
        ASSERT_LT(page.front(), start);
        for (size_t i = 1; i < page.size(); ++i)
            ASSERT_EQ(page[i], page[0] + static_cast<int32_t>(i));
        start = page.front();
    }
    numbers = Numbers(Run("-B"));
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.front(), -TracePageLines());
    Run("Q");
}

}   // namespace
