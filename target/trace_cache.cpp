// The trace frame cache: 2048 frames read from the emulator around the frame
// asked for, so that paging both ways is served from memory. Runs of frames
// with one number (several bus cycles of one instruction) are counted into
// the repeat count of the run's first frame as they are read.
#include "target/trace_cache.h"

#include "target/emulator_calls.h"
#include "target/trace_internal.h"

TraceViewState TraceView;

namespace {

constexpr int kRefillLimit = 999;
constexpr int32_t kHalfCache = kTraceCacheFrames / 2;

struct FrameCache {
    ZxeTraceFrame slot[kTraceCacheFrames];
    int32_t base = 0;          // the frame asked for at the last fill
    bool valid = false;        // the slots hold the frames read since that open
    uint64_t firstStamp = 0;   // time stamp of the trace's first frame
};
FrameCache Cache;

uint16_t EmulatorMode(bool raw)
{
    if (raw || !(TraceView.layout & kTraceBusCycles))
        return 0;
    return TraceView.secondKind ? 3 : 1;
}

void MarkNoFrames(int from)
{
    for (int i = from; i < kTraceCacheFrames; ++i)
        Cache.slot[i].frame = kTraceNoFrame;
}

// The trace memory ended after `count` frames: the last frame is known.
void NoteTraceEnd(int count)
{
    MarkNoFrames(count);
    if (count > 0)
        TraceView.lastFrame = Cache.slot[count - 1].frame;
}

// Reads 2048 frames from s on.
TraceFrameResult Refill(int32_t s)
{
    if (OpenTrace(s, false) != 0) {
        MarkNoFrames(0);
        Cache.valid = true;
        return TraceFrameResult::Unreadable;
    }
    int head = 0;
    for (int i = 0; i < kTraceCacheFrames; ++i) {
        ZxeTraceFrame& frame = Cache.slot[i];
        const int result = ZxeBinding::ReadTraceEx2(&frame);
        if (result == ZXE_TRACE_END || (result == 0 && frame.frame == kTraceNoFrame)) {
            NoteTraceEnd(i);
            break;
        }
        if (result != 0) {
            EmuCheck(result);
            MarkNoFrames(i);
            Cache.valid = true;
            return TraceFrameResult::NoFrame;
        }
        if (i > 0 && frame.frame == Cache.slot[head].frame) {
            if (Cache.slot[head].repeat >= 0)
                ++Cache.slot[head].repeat;
        } else {
            head = i;
        }
    }
    Cache.valid = true;
    return TraceFrameResult::Found;
}

bool InCache(int32_t n) { return Cache.valid && n >= Cache.base && n - Cache.base < kTraceCacheFrames; }

enum class Slot { Taken, RefillAt };

// The slot of frame n in the filled cache, or where to refill for it.
Slot FindSlot(int32_t n, int refills, int* at, int32_t* refill)
{
    if (n <= TraceView.firstFrame) {
        if (Cache.slot[0].frame != kTraceNoFrame)
            TraceView.firstFrame = Cache.slot[0].frame;
        *at = 0;
        return Slot::Taken;
    }
    int i = static_cast<int>(n - Cache.base);
    if (i < 0 || i >= kTraceCacheFrames)
        i = 0;
    if (Cache.slot[i].frame < n) {
        while (i < kTraceCacheFrames && Cache.slot[i].frame < n)
            ++i;
        if (i == kTraceCacheFrames) {
            *refill = n;
            return Slot::RefillAt;
        }
        *at = i;
        return Slot::Taken;
    }
    while (i > 0 && Cache.slot[i - 1].frame >= n)
        --i;
    if (i == 0 && Cache.slot[0].frame != n && Cache.slot[0].frame != kTraceNoFrame && n != TraceView.firstFrame) {
        *refill = n - 2 * refills;
        return Slot::RefillAt;
    }
    *at = i;
    return Slot::Taken;
}

}   // namespace

bool FrameTimeStamp(const ZxeTraceFrame& frame, uint64_t* stamp)
{
    if (frame.timeLow == 0xFFFFFFFF && (frame.timeHigh & 0xFF) == 0xFF)
        return false;
    *stamp = static_cast<uint64_t>(frame.timeHigh & 0xFF) << 32 | frame.timeLow;
    return true;
}

uint64_t TraceFirstTimeStamp() { return Cache.firstStamp; }

int OpenTrace(int32_t start, bool raw)
{
    ZxeTraceRequest request{};
    request.startFrame = start;
    request.mode = EmulatorMode(raw);
    request.count = 128;
    Cache.base = start;
    Cache.valid = false;
    const int result = ZxeBinding::OpenTraceEx2(&request);
    if (result != 0 && result != ZXE_NO_TRACE_DATA && result != ZXE_TRACE_END)
        EmuCheck(result);
    return result;
}

bool TraceFrameRange(int32_t* first, int32_t* last)
{
    ZxeTraceFrame frame{};
    if (OpenTrace(kTraceLowestFrame, false) != 0 || ZxeBinding::ReadTraceEx2(&frame) != 0 ||
        frame.frame == kTraceNoFrame)
        return false;
    *first = frame.frame;
    if (!FrameTimeStamp(frame, &Cache.firstStamp))
        Cache.firstStamp = 0;
    if (OpenTrace(kTraceHighestFrame, false) != 0 || ZxeBinding::ReadTraceEx2(&frame) != 0 ||
        frame.frame == kTraceNoFrame)
        return false;
    *last = frame.frame;
    TraceView.firstFrame = *first;
    TraceView.lastFrame = *last;
    return true;
}

TraceFrameResult TraceGetFrame(int32_t n, int k, ZxeTraceFrame* view)
{
    int refills = 0;
    int32_t refillAt = n - kHalfCache;
    bool refill = !InCache(n);
    for (;;) {
        if (refill) {
            if (++refills > kRefillLimit)
                return TraceFrameResult::Unreadable;
            const TraceFrameResult filled = Refill(refillAt);
            if (filled != TraceFrameResult::Found)
                return filled;
        }
        int at = 0;
        refill = FindSlot(n, refills, &at, &refillAt) == Slot::RefillAt;
        if (refill)
            continue;
        if (at + k > kTraceCacheFrames - 2) {
            refill = true;
            refillAt = n;
            continue;
        }
        *view = Cache.slot[at + k];
        return view->frame == kTraceNoFrame ? TraceFrameResult::NoFrame : TraceFrameResult::Found;
    }
}
