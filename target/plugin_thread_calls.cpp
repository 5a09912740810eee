// Calls the plug-in makes from threads of its own. Each is carried to the
// interface's thread, which runs it there as it runs its own calls (a
// request once the engine can take it), and the answer goes back to the
// waiting caller. While the interface's thread is itself inside the
// plug-in, a call that acts at once runs on the caller's thread instead,
// kept apart from the interface's own calls: waiting for the interface
// there would wait for ever on a plug-in that waits for its thread.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

#include "target/plugin_bridge.h"
#include "target/plugin_internal.h"
#include "target/run_control.h"

namespace {

// Once the unloading began the debugger does nothing for other threads.
constexpr int kRefusedOnceClosed = RUVARU_NOT_SUPPORTED;

enum class CallState { kQueued, kTaken, kDone };

struct CarriedCall {
    PluginSlotRun run;
    void* context;
    PluginSlotKind kind;
    CallState state = CallState::kQueued;
    int answer = kRefusedOnceClosed;   // what a withdrawn call answers
};

struct Crossing {
    std::mutex lock;   // the fields below
    std::condition_variable changed;
    std::deque<CarriedCall*> queue;
    PluginCallWaker wake = nullptr;
    int insideDepth = 0;   // written on the interface's thread only
    bool closed = true;
    bool threadsCalled = false;
    // Held by whoever runs engine work while the interface's thread is
    // inside the plug-in; taken before `lock` where both are.
    std::recursive_mutex engine;
};

// Never destroyed: a thread the plug-in left running may still call while
// the process ends.
Crossing& State()
{
    static Crossing* crossing = new Crossing;
    return *crossing;
}

void Withdraw(Crossing& s, CarriedCall& call)
{
    std::erase(s.queue, &call);
    call.state = CallState::kDone;
}

// The call runs here, as it would on the interface's thread inside the
// plug-in, unless that thread came back or took the call meanwhile.
void RunBesideThePlugin(Crossing& s, std::unique_lock<std::mutex>& held, CarriedCall& call)
{
    held.unlock();
    const std::lock_guard engine(s.engine);
    held.lock();
    if (call.state != CallState::kQueued || s.insideDepth == 0 || s.closed)
        return;
    Withdraw(s, call);
    held.unlock();
    call.answer = call.run(call.context);
    held.lock();
}

// A request waits while the engine could not take it; one that the
// running target refuses is answered at once.
bool MustWait(const Crossing& s, const CarriedCall& call)
{
    return call.kind == PluginSlotKind::kRequest && !TargetRunIndicator &&
        (s.insideDepth != 0 || !EngineTakesPluginRequests());
}

}   // namespace

InsideThePlugin::InsideThePlugin()
{
    Crossing& s = State();
    const std::lock_guard held(s.lock);
    ++s.insideDepth;
    s.changed.notify_all();
}

// The interface's thread goes on only once no call runs beside it.
InsideThePlugin::~InsideThePlugin()
{
    Crossing& s = State();
    const std::lock_guard engine(s.engine);
    const std::lock_guard held(s.lock);
    --s.insideDepth;
}

void OpenPluginCalls()
{
    Crossing& s = State();
    const std::lock_guard held(s.lock);
    s.closed = false;
}

// The waiting callers withdraw their calls and take the refusal.
void ClosePluginCalls()
{
    Crossing& s = State();
    const std::lock_guard held(s.lock);
    s.closed = true;
    s.changed.notify_all();
}

bool TakePluginThreadsCalled()
{
    Crossing& s = State();
    const std::lock_guard held(s.lock);
    return std::exchange(s.threadsCalled, false);
}

void SetPluginCallWaker(PluginCallWaker wake)
{
    Crossing& s = State();
    const std::lock_guard held(s.lock);
    s.wake = wake;
}

int RunOnInterfaceThread(PluginSlotRun run, void* context)
{
    Crossing& s = State();
    if (s.insideDepth == 0)
        return run(context);
    const std::lock_guard engine(s.engine);
    return run(context);
}

int CarryToInterfaceThread(PluginSlotRun run, void* context, PluginSlotKind kind)
{
    Crossing& s = State();
    std::unique_lock held(s.lock);
    s.threadsCalled = true;   // its code must stay mapped after the release
    if (s.closed)
        return kRefusedOnceClosed;
    if (s.wake == nullptr)
        return RUVARU_WRONG_THREAD;
    CarriedCall call{run, context, kind};
    s.queue.push_back(&call);
    s.wake();
    while (call.state != CallState::kDone) {
        if (call.state == CallState::kQueued && s.closed)
            Withdraw(s, call);
        else if (call.state == CallState::kQueued && kind == PluginSlotKind::kAtOnce && s.insideDepth != 0)
            RunBesideThePlugin(s, held, call);
        else
            s.changed.wait(held);
    }
    return call.answer;
}

bool ServePluginThreadCalls()
{
    Crossing& s = State();
    std::unique_lock held(s.lock);
    bool waiting = false;
    if (s.closed)
        return false;
    // From the front again after each call: the queue changes while one runs.
    for (auto next = s.queue.begin(); next != s.queue.end();) {
        CarriedCall* call = *next;
        if (MustWait(s, *call)) {
            waiting = true;
            ++next;
            continue;
        }
        s.queue.erase(next);
        call->state = CallState::kTaken;
        held.unlock();
        const int answer = RunOnInterfaceThread(call->run, call->context);
        held.lock();
        call->answer = answer;
        call->state = CallState::kDone;
        s.changed.notify_all();
        next = s.queue.begin();
        waiting = false;
    }
    return waiting;
}
