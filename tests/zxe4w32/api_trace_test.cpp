// Trace recording and trace frames through the C API.
#include <cstring>

#include "platform/zxe4w32/emulator.h"
#include "zxe4w32/api_fixture.h"

namespace api_test {
namespace {

// Three passes (or as many as asked) of a two-instruction loop body, then BREAK.
std::vector<uint32_t> ShortLoop(int16_t passes = 3)
{
    return {
        Addiu(t1, zero, passes),   // 0x00
        Addiu(t1, t1, -1),         // 0x04 loop
        Bne(t1, zero, -2),         // 0x08 back to 0x04
        Sw(t1, 0, zero),           // 0x0C delay slot: stores to physical 0 (kuseg, ERL)
        Break(),                   // 0x10
    };
}

std::vector<ZxeTraceFrame> ReadAllFrames(EmulatorHandle h, int32_t start, uint16_t mode = 1)
{
    ZxeTraceRequest request{};
    request.startFrame = start;
    request.mode = mode;
    request.count = 128;
    std::vector<ZxeTraceFrame> frames;
    if (ZxeOpenTraceEx2(h, &request) != ZXE_OK)
        return frames;
    ZxeTraceFrame frame;
    while (ZxeReadTraceEx2(h, &frame) == ZXE_OK)
        frames.push_back(frame);
    EXPECT_EQ(frame.frame, ZXE_TRACE_NO_FRAME);
    return frames;
}

uint32_t WordOf(const uint8_t* bytes) { return uint32_t{bytes[0]} << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3]; }

TEST_F(EmulatorTest, EmptyTraceReportsNoData)
{
    ZxeTraceRequest request{};
    request.startFrame = -0x3FFFF;
    request.mode = 1;
    EXPECT_EQ(ZxeOpenTraceEx2(h, &request), ZXE_NO_TRACE_DATA);
    ZxeTraceFrame frame;
    EXPECT_EQ(ZxeReadTraceEx2(h, &frame), ZXE_NO_TRACE_DATA);
    request.mode = 2;
    EXPECT_EQ(ZxeOpenTraceEx2(h, &request), ZXE_ERR_PARAM);
}

TEST_F(EmulatorTest, TraceHoldsOneFramePerInstructionOfTheLoop)
{
    LoadProgram(ShortLoop());
    ASSERT_EQ(ZxeTrace(h, 1), ZXE_OK);
    RunToStop();
    ASSERT_EQ(ZxeTrace(h, 0), ZXE_OK);
    std::vector<ZxeTraceFrame> frames = ReadAllFrames(h, -0x3FFFF);
    // 1 + 3 x (addiu, bne, sw) + break
    const uint32_t pcs[] = {0x00, 0x04, 0x08, 0x0C, 0x04, 0x08, 0x0C, 0x04, 0x08, 0x0C, 0x10};
    ASSERT_EQ(frames.size(), std::size(pcs));
    for (size_t i = 0; i < frames.size(); ++i) {
        const ZxeTraceFrame& f = frames[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(f.frame, static_cast<int32_t>(i) - static_cast<int32_t>(frames.size() - 1));
        EXPECT_EQ(f.address, kCode + pcs[i]);
        EXPECT_EQ(f.addressHigh, 0xFFFFFFFFu);
        EXPECT_EQ(f.addressSize, 6);
        EXPECT_EQ(f.repeat, 0);
        EXPECT_EQ(WordOf(f.data), ShortLoop()[pcs[i] / 4]);
        uint16_t expected = i == 0 ? ZXE_TRACE_TPC : (pcs[i] == 0x04 && i > 1) ? ZXE_TRACE_NSEQ : ZXE_TRACE_LSEQ;
        EXPECT_EQ(f.status, expected);
        EXPECT_LE(f.timeLow, frames.back().timeLow);
    }
    // The store in the delay slot carries its access.
    EXPECT_EQ(frames[3].flags & 4, 4);
    EXPECT_EQ(frames[3].access, 0x0104);
    EXPECT_EQ(WordOf(frames[3].data + 8), 2u);
    EXPECT_EQ(frames[1].flags & 4, 0);
}

// Each frame carries the time of its own instruction: 100 ns units of the
// board's 100 MHz clock, one cycle an instruction, so the stamp steps by one
// every ten frames, from wherever the cycle count stood.
TEST_F(EmulatorTest, TraceTimeStampsFollowTheCycleCount)
{
    LoadProgram(ShortLoop(20));
    ASSERT_EQ(ZxeTrace(h, 1), ZXE_OK);
    RunToStop();
    const std::vector<ZxeTraceFrame> frames = ReadAllFrames(h, -0x3FFFF);
    ASSERT_EQ(frames.size(), 62u);
    auto stamp = [](const ZxeTraceFrame& f) { return uint64_t{f.timeHigh & 0xFF} << 32 | f.timeLow; };
    for (size_t i = 0; i + 10 < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(stamp(frames[i]), stamp(frames[i + 1]));
        EXPECT_EQ(stamp(frames[i + 10]) - stamp(frames[i]), 1u);
    }
}

TEST_F(EmulatorTest, TraceOpenClampsToTheFramesHeld)
{
    LoadProgram(ShortLoop());
    ASSERT_EQ(ZxeTrace(h, 1), ZXE_OK);
    RunToStop();
    std::vector<ZxeTraceFrame> last = ReadAllFrames(h, 0x3FFFF);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].frame, 0);
    EXPECT_EQ(last[0].address, kCode + 0x10);
    std::vector<ZxeTraceFrame> tail = ReadAllFrames(h, -2);
    ASSERT_EQ(tail.size(), 3u);
    EXPECT_EQ(tail[0].frame, -2);
}

TEST_F(EmulatorTest, RawTraceFramesCarryNibbleExchangedBytes)
{
    LoadProgram(ShortLoop());
    ASSERT_EQ(ZxeTrace(h, 1), ZXE_OK);
    RunToStop();
    std::vector<ZxeTraceFrame> frames = ReadAllFrames(h, -0x3FFFF, 0);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].count, 8);   // the instruction word: 8 nibbles
    uint32_t word = ShortLoop()[0];
    EXPECT_EQ(frames[0].data[0], static_cast<uint8_t>((word >> 28) | ((word >> 20) & 0xF0)));
    EXPECT_EQ(frames[3].count, 16);   // word and the stored word
}

TEST_F(EmulatorTest, StartingTheTraceAgainClearsIt)
{
    LoadProgram(ShortLoop());
    ASSERT_EQ(ZxeTrace(h, 1), ZXE_OK);
    RunToStop();
    ASSERT_EQ(ZxeTrace(h, 1), ZXE_OK);
    ZxeTraceRequest request{};
    request.mode = 1;
    EXPECT_EQ(ZxeOpenTraceEx2(h, &request), ZXE_NO_TRACE_DATA);
}

TEST_F(EmulatorTest, FullTraceMemoryEndsRecordingAndCanStopTheTarget)
{
    uint8_t command[ZXE_COMMAND_BUFFER_SIZE] = {ZXE_COMMAND_PASS_THROUGH};
    std::strcpy(reinterpret_cast<char*>(command + 1), "TFULL BREAK");
    ASSERT_EQ(ZxeCommand(h, command, 1), ZXE_OK);
    LoadProgram({Beq(zero, zero, -1), Nop()});
    ASSERT_EQ(ZxeTrace(h, 1), ZXE_OK);
    RunToStop();
    uint32_t status = BreakStatus();
    EXPECT_EQ(StopCause(status), 177);
    EXPECT_TRUE(status & ZXE_BREAK_TRACE_FULL);
    std::vector<ZxeTraceFrame> first = ReadAllFrames(h, -0x3FFFF);
    ASSERT_EQ(first.size(), static_cast<size_t>(ZXE_TRACE_FRAMES));
    EXPECT_EQ(first[0].frame, -0x3FFFF);
}

// Once the memory is full nothing more is recorded: the run leaves the
// per-instruction hook and goes on in the free loops.
TEST_F(EmulatorTest, FullTraceMemoryLeavesTheRunToTheFreeLoops)
{
    LoadProgram({Beq(zero, zero, -1), Nop()});
    ASSERT_EQ(ZxeTrace(h, 1), ZXE_OK);
    ASSERT_EQ(ZxeRun(h), ZXE_OK);
    for (int i = 0; i < 5000 && !(BreakStatus() & ZXE_BREAK_TRACE_FULL); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
        std::shared_ptr<zxe4w32::Emulator> e = zxe4w32::FindEmulator(h);
        const zxe4w32::Emulator::Lock lock(*e);
        EXPECT_TRUE(e->trace.Full());
        EXPECT_TRUE(e->Running());
        EXPECT_EQ(e->machine.HookKinds(), 0u);
    }
    ASSERT_EQ(ZxeBreak(h), ZXE_OK);
    EXPECT_EQ(ReadAllFrames(h, -0x3FFFF).size(), static_cast<size_t>(ZXE_TRACE_FRAMES));
}

// A load that misses the TLB (its handler skips it), a run of straight code
// longer than a count can tell, then a loop of three passes.
std::vector<uint32_t> ExceptionAndLongRun(size_t straight)
{
    std::vector<uint32_t> words = {Mtc0(zero, 12), Nop(), Lw(t0, 0, t1)};
    words.insert(words.end(), straight, Nop());
    const uint32_t loop[] = {Addiu(t1, zero, 3), Addiu(t1, t1, -1), Bne(t1, zero, -2), Nop(), Break()};
    words.insert(words.end(), std::begin(loop), std::end(loop));
    return words;
}

bool SameFrame(const ZxeTraceFrame& a, const ZxeTraceFrame& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A frame's status and count follow from the frames before it, however far
// back; a reading that starts anywhere gives the frames of a reading from
// the oldest.
TEST_F(EmulatorTest, TraceReadFromAnyFrameGivesTheSameFrames)
{
    constexpr size_t kStraight = 0x10000 + 40;
    const std::vector<uint32_t> handler = {Mfc0(k0, 14), Addiu(k0, k0, 4), Mtc0(k0, 14), Nop(), Eret()};
    WriteWords(0x80000000, handler);   // TLB refill
    WriteWords(0x80000180, handler);   // any other exception
    LoadProgram(ExceptionAndLongRun(kStraight));
    ASSERT_EQ(ZxeSetReg(h, 2 * t1, 0x7FFF0000), ZXE_OK);
    ASSERT_EQ(ZxeTrace(h, 1), ZXE_OK);
    RunToStop();
    const std::vector<ZxeTraceFrame> all = ReadAllFrames(h, -0x3FFFF);
    const size_t n = all.size();
    ASSERT_EQ(n, 3 + handler.size() + kStraight + 11);
    EXPECT_EQ(all[2].status, ZXE_TRACE_EXP);
    EXPECT_EQ(all[2].count, 4);   // its handler starts at the TLB refill vector
    EXPECT_EQ(all[3].status, ZXE_TRACE_NSEQ);
    EXPECT_EQ(all[3].count, 0);
    const size_t back = 3 + handler.size();   // the instruction after the load
    EXPECT_EQ(all[back].status, ZXE_TRACE_NSEQ);
    EXPECT_EQ(all[back].count, handler.size() - 1);
    EXPECT_EQ(all[back + 0xFFFE].count, 0xFFFE);
    EXPECT_EQ(all[back + 0xFFFF].count, 0xFFFF);
    EXPECT_EQ(all[back + kStraight].count, 0xFFFF);
    std::vector<size_t> starts = {1, 3, back, back + 1, back + 0xFFFF, back + 0x10001};
    for (size_t first = back + kStraight; first < n; ++first)   // the loop, its jumps back
        starts.push_back(first);
    for (size_t first : starts) {
        SCOPED_TRACE(first);
        const std::vector<ZxeTraceFrame> tail = ReadAllFrames(h, static_cast<int32_t>(first - (n - 1)));
        ASSERT_EQ(tail.size(), n - first);
        for (size_t i = 0; i < tail.size(); ++i)
            ASSERT_TRUE(SameFrame(tail[i], all[first + i])) << "frame " << first + i;
    }
}

TEST_F(EmulatorTest, TraceIsTheSameOnEveryRun)
{
    auto record = [this] {
        EXPECT_EQ(ZxeInit(h), ZXE_OK);
        LoadProgram(ShortLoop());
        EXPECT_EQ(ZxeTrace(h, 1), ZXE_OK);
        RunToStop();
        std::vector<ZxeTraceFrame> frames = ReadAllFrames(h, -0x3FFFF);
        std::vector<uint8_t> bytes(frames.size() * sizeof(ZxeTraceFrame));
        if (!frames.empty())
            std::memcpy(bytes.data(), frames.data(), bytes.size());
        uint32_t all[2 * ZXE_REGISTER_SLOTS];
        EXPECT_EQ(ZxeReadAllReg64(h, all), ZXE_OK);
        bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(all), reinterpret_cast<uint8_t*>(all + std::size(all)));
        return bytes;
    };
    std::vector<uint8_t> once = record();
    EXPECT_EQ(record(), once);
}

}   // namespace
}   // namespace api_test
