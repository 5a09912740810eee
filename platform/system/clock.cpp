#include "platform/system/clock.h"

#include <chrono>

namespace {

uint32_t SystemTick()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TickSource CurrentSource = SystemTick;

}   // namespace

uint32_t GetTickCountMs() { return CurrentSource(); }

void SetTickSource(TickSource source) { CurrentSource = source ? source : SystemTick; }
