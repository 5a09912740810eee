// Runs a piece of test code as the engine task, standing in for the
// interface: each yield of the body comes back here, the request it left is
// recorded (with its argument words) and cleared, and the body is resumed
// until it has finished.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/handover.h"
#include "engine/task.h"

struct TaskRequest {
    uint16_t code;
    uintptr_t a1, a2, a3, a4;
};

class ConsoleTaskRunner {
public:
    // Runs body inside the task; an engine abort ends it like a guarded region.
    void Run(std::function<void()> body)
    {
        ASSERT_TRUE(AllocateEngineStack());
        Body() = std::move(body);
        Done() = false;
        PrimeEngineTask(Entry);
        for (int resumes = 0; !Done() && resumes < 100000; ++resumes) {
            ResumeDebuggerTask();
            if (UiRequestCode != 0) {
                requests.push_back(
                    {UiRequestCode, UiRequestArgs.a1, UiRequestArgs.a2, UiRequestArgs.a3, UiRequestArgs.a4});
                if (onRequest)
                    onRequest(requests.back());
                UiRequestCode = 0;
            }
        }
        EXPECT_TRUE(Done()) << "the task body did not finish";
    }

    int Count(uint16_t code) const
    {
        int n = 0;
        for (const TaskRequest& r : requests)
            n += r.code == code;
        return n;
    }

    std::vector<TaskRequest> requests;
    std::function<void(const TaskRequest&)> onRequest;

private:
    static std::function<void()>& Body()
    {
        static std::function<void()> body;
        return body;
    }
    static bool& Done()
    {
        static bool done = false;
        return done;
    }
    [[noreturn]] static void Entry()
    {
        try {
            Body()();
        } catch (const EngineAbort&) {
        }
        Done() = true;
        for (;;) {
            EngineWaitState = WaitStateParked;
            YieldToGui();
        }
    }
};
