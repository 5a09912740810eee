/*
 * Keeps one stop callback that the run thread calls when a run stops.
 */
#include "platform/zxe4w32/stop_notice.h"

#include <atomic>

namespace zxe4w32 {

namespace {
// Atomic, so it can be set while the run thread reads it.
std::atomic<StopNotice> Notice{nullptr};
}   // namespace

void SetStopNotice(StopNotice notice) { Notice.store(notice); }

void NotifyStop()
{
    // Loaded once, so the null test and the call use the same pointer.
    if (StopNotice notice = Notice.load())
        notice();
}

}   // namespace zxe4w32
