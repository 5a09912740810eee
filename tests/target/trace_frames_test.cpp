// The trace frame cache and formatter over a scripted trace library: random
// access by frame number across cache fills, runs of frames with one number,
// the columns of both layouts and the time tags.
#include "run_target_fixture.h"

#include <sstream>

#include "target/config_file.h"
#include "target/trace_cache.h"

using ::testing::HasSubstr;

namespace {

// The frames a scripted library serves, oldest first; a run of bus cycles
// is several frames with one number.
std::vector<ZxeTraceFrame> Script;
size_t ScriptCursor = 0;
int ScriptOpens = 0;

// Positions the cursor at the first frame numbered at least request->startFrame, or at the last
// frame when none is, then steps back to the first frame of that number so a read never starts
// inside a run; e.g. frames -2,-1,-1,-1,0 with startFrame -1 end on index 1.
int ScriptOpen(EmulatorHandle, const ZxeTraceRequest* request)
{
    ++ScriptOpens;
    // An empty script reports no trace data and leaves the cursor where the last open put it.
    if (Script.empty())
        return ZXE_NO_TRACE_DATA;
    ScriptCursor = 0;
    // The bound ScriptCursor + 1 < size stops on the last index, so a start of 5 over frames
    // -9999..0 lands on frame 0 and a start of -20000 stays on index 0.
    while (ScriptCursor + 1 < Script.size() && Script[ScriptCursor].frame < request->startFrame)
        ++ScriptCursor;
    // Clamped at the newest frame.
    while (ScriptCursor > 0 && Script[ScriptCursor - 1].frame == Script[ScriptCursor].frame)
        --ScriptCursor;
    return ZXE_OK;
}

// Past the end, the frame number is set to ZXE_TRACE_NO_FRAME and the cursor is not moved, so
// every further read also reports the end.
int ScriptRead(EmulatorHandle, ZxeTraceFrame* frame)
{
    if (ScriptCursor >= Script.size()) {
        frame->frame = ZXE_TRACE_NO_FRAME;
        return ZXE_TRACE_END;
    }
    *frame = Script[ScriptCursor++];
    return ZXE_OK;
}

// The word goes into data[0..3] most significant byte first. The time fields take the values the
// last time-tag test uses for a frame without a time stamp, so no frame carries a tag unless a
// test sets its time.
ZxeTraceFrame Instruction(int32_t number, uint32_t address, uint32_t word, uint16_t status = 7)
{
    ZxeTraceFrame f{};
    f.frame = number;
    f.address = address;
    f.addressSize = 6;
    f.status = status;
    f.data[0] = static_cast<uint8_t>(word >> 24);
    f.data[1] = static_cast<uint8_t>(word >> 16);
    f.data[2] = static_cast<uint8_t>(word >> 8);
    f.data[3] = static_cast<uint8_t>(word);
    f.timeLow = 0xFFFFFFFF;
    f.timeHigh = 0xFF;
    return f;
}

// A bus cycle of a status the viewer does not name.
ZxeTraceFrame Cycle(int32_t number, uint32_t address, uint16_t size)
{
    // Built on Instruction with a zero word, then given its own size code; the address-column test
    // shows how each code narrows the printed address.
    ZxeTraceFrame f = Instruction(number, address, 0, 0x12);
    f.addressSize = size;
    return f;
}

constexpr uint32_t kNop = 0x00000000, kAddiu = 0x27BDFFE8;

class TraceFramesTest : public TargetSession {
protected:
    // The trace open and read slots are swapped for the scripted ones; the base TearDown puts the
    // library defaults back. The recording flag and probe type are saved here because the base
    // fixture does not reset them.
    void SetUp() override
    {
        TargetSession::SetUp();
        Script.clear();
        ScriptOpens = 0;
        ZxeLibrary.OpenTraceEx2 = ScriptOpen;
        ZxeLibrary.ReadTraceEx2 = ScriptRead;
        savedRecording_ = TraceRecordingFlag;
        savedProbe_ = ProbeUnitType;
        TraceRecordingFlag = 1;
        // Probe type 0 prints no time tags; the time-tag test switches to type 2.
        ProbeUnitType = 0;
        TimeTagMode = 0;
        // A fresh view drops the range and display frame left by the previous test.
        TraceView = TraceViewState{};
    }
    void TearDown() override
    {
        TraceRecordingFlag = savedRecording_;
        ProbeUnitType = savedProbe_;
        TimeTagMode = 0;
        TraceView = TraceViewState{};
        TargetSession::TearDown();
    }

    // A straight trace of nops numbered first..0, one frame each.
    static void StraightTrace(int32_t first)
    {
        // Frame first sits at 0x80000000 and each later frame 4 bytes higher, so with first -9999
        // frame -5000 is at 0x80000000 + 4 * 4999.
        for (int32_t n = first; n <= 0; ++n)
            Script.push_back(Instruction(n, 0x80000000u + 4u * static_cast<uint32_t>(n - first), kNop));
    }

    // The lines of the frame numbered n, as the history window gets them.
    static std::vector<std::string> Lines(int32_t n, uint16_t layout = kTraceBusCycles)
    {
        // The range is re-read on every call because tests replace Script between calls.
        TraceReportRange();
        TraceView.displayFrame = n;
        char text[4096];
        // The collector keeps each line as a NUL-terminated string directly after the previous
        // one, which is why the loop below steps by strlen + 1.
        StartLineCollector(text, sizeof text);
        TraceShowFrame(layout | kTraceLineForm);
        StopLineCollector();
        std::vector<std::string> lines;
        const char* p = text;
        for (uint32_t i = 0; i < LineCollectorCount; ++i, p += std::strlen(p) + 1)
            lines.emplace_back(p);
        return lines;
    }

    uint16_t savedRecording_ = 0, savedProbe_ = 0;
};

TEST_F(TraceFramesTest, FramesAreFoundByNumberAcrossCacheFills)
{
    StraightTrace(-9999);
    // A result of 1 means the range was found; its ends are checked next.
    ASSERT_EQ(TraceReportRange(), 1);
    EXPECT_EQ(TraceView.firstFrame, -9999);
    EXPECT_EQ(TraceView.lastFrame, 0);
    ZxeTraceFrame view{};
    // Forwards through two fills, backwards, far jumps and both ends.
    for (int32_t n : {-9999, -9000, -7000, -7953, -2, 0, -5000, -5001, -6025, -4000}) {
        SCOPED_TRACE(n);
        ASSERT_EQ(TraceGetFrame(n, 0, &view), TraceFrameResult::Found);
        EXPECT_EQ(view.frame, n);
        EXPECT_EQ(view.address, 0x80000000u + 4u * static_cast<uint32_t>(n + 9999));
    }
    // A sweep of 2048 frames around a frame costs no more than two fills.
    ScriptOpens = 0;
    for (int32_t n = -6000; n < -6000 + kTraceCacheFrames; ++n)
        ASSERT_EQ(TraceGetFrame(n, 0, &view), TraceFrameResult::Found);
    // The sweep can cross one fill boundary, so two opens are allowed but no more.
    EXPECT_LE(ScriptOpens, 2);
    // Below the first frame: the first; after the last: nothing.
    ASSERT_EQ(TraceGetFrame(-20000, 0, &view), TraceFrameResult::Found);
    EXPECT_EQ(view.frame, -9999);
    // Frame 5 lies past the newest frame 0, and the cache reports NoFrame for it.
    EXPECT_EQ(TraceGetFrame(5, 0, &view), TraceFrameResult::NoFrame);
}

TEST_F(TraceFramesTest, ARunOfThreeCyclesIsOneNumberedLineAndTwoContinuations)
{
    // Frame -1 is a run of three frames: the instruction and two bus cycles that share its number.
    Script = {Instruction(-2, 0x80001000, kNop), Instruction(-1, 0x80001004, kAddiu), Cycle(-1, 0x12345678, 4),
              Cycle(-1, 0x00ABCDEF, 3), Instruction(0, 0x80001008, kNop)};
    ZxeTraceFrame view{};
    ASSERT_EQ(TraceReportRange(), 1);
    ASSERT_EQ(TraceGetFrame(-1, 0, &view), TraceFrameResult::Found);
    // repeat counts the frames of the run after its first, and the second argument picks one by
    // position: 2 is the second cycle.
    EXPECT_EQ(view.repeat, 2);
    ASSERT_EQ(TraceGetFrame(-1, 2, &view), TraceFrameResult::Found);
    EXPECT_EQ(view.address, 0x00ABCDEFu);
    const std::vector<std::string> lines = Lines(-1);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 40), "     -1 80001004 LSEQ  0000 27BDFFE8  AD");
    EXPECT_EQ(lines[1], "        12345678       0000");
    // Size code 3 prints six address digits, so the top byte shows as dashes.
    EXPECT_EQ(lines[2], "        --ABCDEF       0000");
    EXPECT_EQ(TraceView.displayFrame, 0) << "the display frame moves past the run";
}

TEST_F(TraceFramesTest, AddressColumnFollowsTheSizeCode)
{
    struct Case {
        uint16_t size;
        const char* column;
    };
    // Codes 1 to 3 keep the low 2, 4 or 6 digits, codes 4 and 5 all eight, and codes 0 and 7 none.
    const Case cases[] = {{1, "------EF"}, {2, "----CDEF"}, {3, "--ABCDEF"}, {4, "89ABCDEF"},
                          {5, "89ABCDEF"}, {0, "--------"}, {7, "--------"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Script = {Cycle(0, 0x89ABCDEF, c.size)};
        const std::vector<std::string> lines = Lines(0);
        ASSERT_EQ(lines.size(), 1u);
        // Columns 8 to 15 hold the address after the seven-wide frame number and one marker
        // column.
        EXPECT_EQ(lines[0].substr(8, 8), c.column);
    }
}

TEST_F(TraceFramesTest, NotesStandAtColumnEighty)
{
    // Status, count, flags and external are chosen so that each shows in its own column: the
    // status name, the note text, the marker after the number and the four-bit column.
    ZxeTraceFrame exception = Instruction(-1, 0x80000180, kNop, 6);
    exception.count = 4;
    ZxeTraceFrame sequential = Instruction(0, 0x80000184, kNop, 8);
    sequential.count = 12;
    sequential.flags = 4;
    sequential.external = 0xA;
    Script = {exception, sequential};
    std::vector<std::string> lines = Lines(-1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(80), ": TLB Refill");
    EXPECT_EQ(lines[0].substr(17, 10), "EXP   0000");
    lines = Lines(0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(80), ": Count12");
    // flags 4 puts the '*' after the frame number, and external 0xA appears as 1010.
    EXPECT_EQ(lines[0].substr(0, 27), "      0*80000184 NSEQ  1010");
}

TEST_F(TraceFramesTest, RawLineShowsAtMostTheSixteenDataBytes)
{
    ZxeTraceFrame raw = Instruction(0, 0, 0);
    for (int i = 0; i < 16; ++i)
        raw.data[i] = static_cast<uint8_t>(i << 4 | i);   // nibbles exchanged: the same
    raw.data[0] = 0x21;
    raw.count = 40;   // more nibbles than the frame holds
    Script = {raw};
    const std::vector<std::string> lines = Lines(0, kTraceRawBytes);
    ASSERT_EQ(lines.size(), 1u);
    // A count of 40 is cut to the 32 nibbles that 16 bytes hold, shown as 32.
    EXPECT_EQ(lines[0], "      0  32 12 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF ");
    raw.count = 3;
    Script = {raw};
    // Three nibbles round up to two bytes, so two bytes follow the count 03.
    EXPECT_EQ(Lines(0, kTraceRawBytes)[0], "      0  03 12 11 ");
}

TEST_F(TraceFramesTest, TimeTagsWithANewerProbeAbsoluteOrFromTheFirstFrame)
{
    char text[kTraceTimeTextSize];
    // The count is printed in tenths: 12345678901 gives 1,234,567,890.1 us, with the integer part
    // padded to twelve digits.
    TraceTimeText(12345678901ull, text);
    EXPECT_STREQ(text, "001,234,567,890.1us");
    TraceTimeText(0xFFFFFFFFFFull, text);
    EXPECT_STREQ(text, "109,951,162,777.5us");

    ZxeTraceFrame first = Instruction(-1, 0x80000000, kNop, 4), second = Instruction(0, 0x80000004, kNop);
    // The first frame's time of 1000 is the base for relative tags.
    first.timeLow = 1000;
    first.timeHigh = 0;
    second.timeLow = static_cast<uint32_t>(12345678901ull);
    second.timeHigh = static_cast<uint32_t>(12345678901ull >> 32);
    Script = {first, second};
    EXPECT_EQ(Lines(0).size(), 1u) << "no time tags with the older probe";
    ProbeUnitType = 2;
    std::vector<std::string> lines = Lines(0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "                 time= 001,234,567,890.1us");
    // Mode 1 subtracts the first frame's time: 12345678901 - 1000 = 12345677901, which prints as
    // 1,234,567,790.1 us.
    TimeTagMode = 1;
    lines = Lines(0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "                 time= 001,234,567,790.1us");
    // A frame without a time stamp has no tag.
    Script[1].timeLow = 0xFFFFFFFF;
    Script[1].timeHigh = 0xFF;
    EXPECT_EQ(Lines(0).size(), 1u);
}

TEST_F(TraceFramesTest, NoTraceDataAndAFailingReadAreNoFrames)
{
    // Script is still empty here, so ScriptOpen returns ZXE_NO_TRACE_DATA and no range is found.
    EXPECT_EQ(TraceReportRange(), 0);
    // Opening now succeeds over the scripted frames, but every read fails, and that must also give
    // no range.
    ZxeLibrary.ReadTraceEx2 = [](EmulatorHandle, ZxeTraceFrame*) { return int{ZXE_ERR_HANDLE}; };
    StraightTrace(-10);
    EXPECT_EQ(TraceReportRange(), 0);
}

}   // namespace
