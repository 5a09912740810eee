// A running engine for the interpreter's tests: lines are typed through the
// interface double and what the console wrote meanwhile is read back from
// the command area's scroll-back.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/macro.h"
#include "engine/memory_display.h"
#include "engine/textscreen.h"
#include "ui_double.h"

class EngineSession : public ::testing::Test {
protected:
    // The dump's radix lives as long as the engine; each test starts hexadecimal.
    void SetUp() override
    {
        DumpState.radix = kRadixHex;
        ui_.Start();
    }
    void TearDown() override { ui_.Quit(); }

    // Types the line (and Enter) and returns the console text it produced.
    std::string Run(const std::string& line)
    {
        const std::uint8_t* mark = ScrollBackRing.end;
        ui_.TypeLine(line);
        return TextSince(mark);
    }

    // Runs the lines one after another; returns all their output.
    std::string RunAll(std::initializer_list<std::string> lines)
    {
        std::string out;
        for (const std::string& line : lines)
            out += Run(line);
        return out;
    }

    // Engine message n as the console prints it (Shift-JIS).
    static std::string Message(unsigned n) { return LoadMessageText(n); }

    static std::string TextSince(const std::uint8_t* mark)
    {
        std::string text;
        const std::uint8_t* const begin = ScrollBackRing.buffer;
        const std::uint8_t* const end = begin + kScrollBackSize;
        for (const std::uint8_t* p = mark; p != ScrollBackRing.end; p = (p + 1 == end) ? begin : p + 1) {
            text.push_back(static_cast<char>(*p));
        }
        return text;
    }

    UiDouble ui_;
};
