// The trace of a program the cross compiler built, run with recording on:
// the frames are the instructions it ran (its calls and loops, its stores
// with their values), TD shows them as UX does with their source lines and
// pages through a full trace memory across the cache's fills both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <sstream>
#include <thread>

#include "engine/code_events.h"
#include "load/exec_fixture.h"
#include "program/mips_encoding.h"
#include "resources/message_ids.h"
#include "target/emulator_calls.h"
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

    // The lines a page of the pager showed: after its header's rule, up to
    // the pager's prompt.
    static std::vector<std::string> Page(const std::string& out)
    {
        const std::string rule(60, '-');
        const std::size_t at = out.rfind(rule);
        EXPECT_NE(at, std::string::npos) << out;
        std::vector<std::string> lines;
        if (at == std::string::npos)
            return lines;
        const std::string body = out.substr(at + rule.size(), out.rfind("\n*") - at - rule.size());
        std::istringstream in(body);
        std::string line;
        std::getline(in, line);   // the rule's line end
        while (std::getline(in, line))
            lines.push_back(line);
        return lines;
    }

    // The lines from the page the line shows on, page by page, until the
    // trace ends or the page shows the frame `until`.
    std::vector<std::string> PagesFrom(const std::string& line, int32_t until)
    {
        std::vector<std::string> lines = Page(Run(line));
        std::vector<int32_t> shown = Numbers(Join(lines));
        for (int page = 0; TraceView.more && (shown.empty() || shown.back() < until) && page < 100000; ++page) {
            const std::vector<std::string> next = Page(Run(""));
            lines.insert(lines.end(), next.begin(), next.end());
            const std::vector<int32_t> numbers = Numbers(Join(next));
            shown.insert(shown.end(), numbers.begin(), numbers.end());
        }
        return lines;
    }
    static std::string Join(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }
    // Where the lines of the page stand in the stream of all lines.
    static std::size_t PageIndex(const std::vector<std::string>& stream, const std::vector<std::string>& page)
    {
        const auto at = std::search(stream.begin(), stream.end(), page.begin(), page.end());
        EXPECT_NE(at, stream.end()) << Join(page);
        return static_cast<std::size_t>(at - stream.begin());
    }
    // The stream's lines [from, to).
    static std::vector<std::string> Slice(const std::vector<std::string>& stream, std::size_t from, std::size_t to)
    {
        return {stream.begin() + static_cast<std::ptrdiff_t>(from), stream.begin() + static_cast<std::ptrdiff_t>(to)};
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
    // The last page ends with the last frame.
    const std::vector<int32_t> last = Numbers(Run("-B"));
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.back(), 0);
    Run("Q");
    EXPECT_EQ(Pc(), Symbol("leaf")) << "the prompt takes commands again";
    EXPECT_EQ(Run("R").find(Message(kMessageCommandError)), std::string::npos);
}

// A page holds lines, and a frame takes several: paging back shows the
// lines just before the page, the last page ends with the last frame, and
// P n shows the page that n P's would have shown.
TEST_F(TraceViewerTest, PagesBackTileTheLinesAndPnIsNTimesP)
{
    GoRecordingTo(Symbol("spin"));
    Run("TD");
    const std::vector<std::string> stream = PagesFrom("B", 0);
    const std::size_t pageLines = static_cast<std::size_t>(TracePageLines());
    ASSERT_GT(stream.size(), 4 * pageLines);
    ASSERT_EQ(Numbers(Join(stream)).back(), 0);
    // From the end back to the first page, each page the lines before the
    // one after it.
    std::size_t end = stream.size();
    std::vector<std::string> page = Page(Run("-B"));
    EXPECT_EQ(page, Slice(stream, end - pageLines, end));
    for (end -= pageLines; end >= pageLines; end -= pageLines)
        ASSERT_EQ(Page(Run("-")), Slice(stream, end - pageLines, end)) << end;
    EXPECT_EQ(Page(Run("-")), Slice(stream, 0, pageLines)) << "the first page";
    // After the last frame alone, the lines before it.
    page = Page(Run("P 99999"));
    ASSERT_EQ(Numbers(Join(page)), std::vector<int32_t>{0});
    end = stream.size() - page.size();
    EXPECT_EQ(Page(Run("-")), Slice(stream, end - pageLines, end));
    EXPECT_EQ(Page(Run("-P2")), Slice(stream, end - 3 * pageLines, end - 2 * pageLines));
    // P n: the n-th of n P's from the first page.
    for (int n = 2; n <= 4; ++n) {
        Run("B");
        for (int k = 1; k < n; ++k)
            Run("P");
        const std::vector<std::string> nth = Page(Run("P"));
        Run("B");
        EXPECT_EQ(Page(Run("P" + std::to_string(n))), nth) << n;
        EXPECT_EQ(PageIndex(stream, nth), static_cast<std::size_t>(n) * pageLines) << n;
    }
    Run("Q");
}

// The emulator's break status without its trace-full bit: the trace memory
// still records, however fast the board filled it.
int StillRecording(EmulatorHandle handle, uint32_t* status)
{
    const int result = ZxeGetBreakStatus(handle, status);
    *status &= ~uint32_t{ZXE_BREAK_TRACE_FULL};
    return result;
}

// TD waits only while the history window samples the trace (it sets the
// trace state 1) and the emulator still records; once the trace memory is
// full it reads it, the target still running.
TEST_F(TraceViewerTest, WhileTheTargetRunsTdWaitsOnlyForTheHistoryWindowsSampling)
{
    // The sample has no system-call entry: its G runs free, and the prompt
    // takes commands meanwhile.
    Load(Dry());
    ui_.TypeLine("G");
    ASSERT_TRUE(RunState & kRunRunning);
    ASSERT_TRUE(ui_.IsWaitingForKey());
    {
        struct Recording {
            Recording() { ZxeLibrary.GetBreakStatus = StillRecording; }
            ~Recording() { ZxeLibrary.GetBreakStatus = ZxeLibraryDefaults().GetBreakStatus; }
        } recording;
        const std::string out = Run("TD");
        EXPECT_EQ(out.find(Message(kMessageCommandError)), std::string::npos) << out;
        EXPECT_NE(out.find(" Trace Data  = "), std::string::npos) << out;
        Run("Q");
        TraceState = 1;
        EXPECT_NE(Run("TD").find(Message(kMessageCommandError)), std::string::npos) << "the window samples";
    }
    uint32_t status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (ZxeBinding::GetBreakStatus(&status) == ZXE_OK && !(status & ZXE_BREAK_TRACE_FULL) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(status & ZXE_BREAK_TRACE_FULL);
    const std::string out = Run("TD");
    EXPECT_EQ(out.find(Message(kMessageCommandError)), std::string::npos) << out;
    EXPECT_NE(out.find(" Trace Data  = -262143 to 0"), std::string::npos) << out;
    Run("Q");
    TraceState = 0;
    ui_.TypeChar(0x1B);
    ui_.TypeChar('\r');
    EXPECT_EQ(RunState, 0u);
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
    // Forwards from a frame before the fill around `from` to past its end:
    // every frame once, in order.
    const int32_t from = -200000, before = from - kTraceCacheFrames / 2 - 100;
    const std::vector<std::string> stream =
        PagesFrom("N " + std::to_string(before), from + kTraceCacheFrames / 2 + 100);
    numbers = Numbers(Join(stream));
    for (size_t i = 0; i < numbers.size(); ++i)
        ASSERT_EQ(numbers[i], before + static_cast<int32_t>(i));
    // Backwards from `from` past the start of its fill: each page the lines
    // before the one after it.
    const std::size_t pageLines = static_cast<std::size_t>(TracePageLines());
    for (std::size_t end = PageIndex(stream, Page(Run("N " + std::to_string(from)))); end >= pageLines;
         end -= pageLines)
        ASSERT_EQ(Page(Run("-")), Slice(stream, end - pageLines, end)) << end;
    numbers = Numbers(Run("-B"));
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.back(), 0);
    Run("Q");
}

}   // namespace
