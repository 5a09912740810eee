// A fresh debug-information store of a given capacity for each test, and
// helpers that collect console output and build small programs through the
// builder calls.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/options.h"
#include "engine/strfuncs.h"
#include "engine/task.h"
#include "program/debug_store.h"
#include "program/modules.h"
#include "program/scopes.h"
#include "program/symbols.h"
#include "program/types.h"

inline void InitStore(uint32_t units)
{
    DebugStoreSizeValue = units;
    DebugInfoStoreInit();
    CaseSensitiveNames = 0;
    BaseNameMode = 0;
    DebugFormatKind = 1;
    DefaultSourceExtension[0] = 0;
}

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        EngineInTaskFlag = 0;
        LineCollectorMode = 0;
        ConsoleCapturePtr = nullptr;
        UserBreakFlag = 0;
        EngineErrorWord = 0;   // an error word left set stops the argument parser
        InitStore(4);
    }
    void TearDown() override { EngineErrorWord = 0; }

    // The lines that `work` writes to the console (empty lines dropped).
    static std::vector<std::string> Collect(const std::function<void()>& work)
    {
        static char buffer[1 << 16];
        StartLineCollector(buffer, sizeof buffer);
        work();
        StopLineCollector();
        std::vector<std::string> lines;
        for (const char* p = buffer; p < LineCollectorPtr; p += std::strlen(p) + 1)
            lines.emplace_back(p);
        return lines;
    }

    static std::string NameOf(NameHandle handle)
    {
        char text[kMaxPoolEntry + 1];
        GetNameText(handle, text);
        return text;
    }
};
