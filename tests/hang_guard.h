// Ends the test program when a scope lasts longer than its limit: a call
// that hangs inside the simulator holds the thread and the emulator's lock,
// so nothing could end it from outside and the suite would wait for ever.
//
//   const HangGuard guard(std::chrono::seconds(20));   // then the calls
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

class HangGuard {
public:
    explicit HangGuard(std::chrono::seconds limit)
        : watcher_([this, limit] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (ended_.wait_for(lock, limit, [this] { return done_; }))
                return;
            std::fprintf(stderr, "hung: the guarded calls did not return within %lld s\n",
                         static_cast<long long>(limit.count()));
            std::abort();
        })
    {
    }
    ~HangGuard()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        watcher_.join();
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread watcher_;   // last: it starts once the members it uses exist
};
