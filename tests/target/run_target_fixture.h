// An open simulated emulator behind the call layer, a small text screen, and
// command handlers run inside the real engine task with their console text
// read back from the scroll-back ring. Library slots may be replaced by a
// test (a failing call); they are restored after each test.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/console_task_runner.h"
#include "engine/interpreter.h"
#include "engine/strfuncs.h"
#include "engine/textscreen_fixture.h"
#include "target/emulator_calls.h"
#include "target/flash_buffer.h"
#include "target/memory_layer.h"
#include "target/registers.h"
#include "target/run_control.h"
#include "target/trace_record_state.h"
#include "zxe4w32/api_fixture.h"

class TargetSession : public TextScreenFixture {
protected:
    void SetUp() override
    {
        TextScreenFixture::SetUp();
        ZxeLibrary = ZxeLibraryDefaults();
        ASSERT_EQ(EmuOpen(), 0);
        ASSERT_EQ(ZxeBinding::Init(), ZXE_OK);
        RunState = 0;
        RunMode = 0;
        ExecStateCode = ExecState::kIdle;
        AsyncGoMode = 0;
        TargetStartedFlag = 0;
        SourceStepState = 0;
        StopIssuedFlag = 0;
        StopRequestFlag = 0;
        ForceBreakFlag = 0;
        BreakCauseTextFlag = 0;
        PendingErrorCode = 0;
        EngineMessageWord = 0;
        EngineErrorWord = 0;
        RegisterWindowFlags = 0;
        RunningNoticeState = 0;   // a run left going by the last test posts no notice
        TraceOptionWord = kTraceFunctionOn;
        ReloadRegisterCache(0);
        FreeFlashBuffers();       // no flash areas unless the test declares them
        MemoryMapError = 0;       // an earlier test's unmapped access stops no start
        EmptyTargetReadCache();   // handlers run here without the dispatcher's emptying
        // A big-endian target with the whole space mapped, whatever an
        // earlier configuration declared.
        TargetLittleEndian = 0;
        BlockAccessWidth = 8;
        ResetMemoryMap();
    }

    void TearDown() override
    {
        ZxeLibrary = ZxeLibraryDefaults();
        if (RunState & 1)
            ZxeBinding::Break();
        EmuClose();
        RunState = 0;
        TextScreenFixture::TearDown();
    }

    // Console text that the body wrote inside the engine task.
    std::string InTask(std::function<void()> body)
    {
        const std::size_t before = RingText().size();
        ConsoleTaskRunner task;
        task.Run(std::move(body));
        return RingText().substr(before);
    }

    // A handler run as the interpreter runs it: arguments at ParseCursor.
    std::string Command(void (*handler)(), const std::string& arguments)
    {
        return InTask([&] {
            StrCopyLen(CommandBuffer, arguments.c_str());
            ParseCursor = CommandBuffer;
            EngineErrorWord = 0;
            handler();
        });
    }

    // Words into target RAM in the target's (big-endian) order.
    static void WriteWords(uint32_t address, const std::vector<uint32_t>& words)
    {
        std::vector<uint8_t> bytes;
        for (uint32_t w : words)
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.push_back(static_cast<uint8_t>(w >> shift));
        ZxeMemAddress where{4, 0, address};
        uint32_t count = static_cast<uint32_t>(bytes.size());
        ASSERT_EQ(ZxeBinding::WriteMemory(&where, &count, bytes.data()), ZXE_OK);
    }

    static uint64_t TargetRegister(uint32_t number)
    {
        uint64_t value = 0;
        EXPECT_EQ(ZxeBinding::GetReg64(number, &value), ZXE_OK);
        return value;
    }

    static void SetTargetRegister(uint32_t number, uint64_t value)
    {
        ASSERT_EQ(ZxeBinding::SetReg64(number, static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32)),
                  ZXE_OK);
    }

    static bool TargetRuns()
    {
        ZxeStatusRecord status{};
        ZxeBinding::Info(&status);
        return (status.flags & ZXE_STATUS_RUNNING) != 0;
    }
};
