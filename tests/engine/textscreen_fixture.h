// A small text screen for the console, screen and scroll-back tests: a code
// pane of rows 1..8 (split row 9) and a command area of rows 10..14, the
// cursor at the start of the command area's bottom row.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/options.h"
#include "engine/task.h"
#include "engine/textscreen.h"

class TextScreenFixture : public ::testing::Test {
protected:
    static constexpr uint16_t kCommandTop = 10;
    static constexpr uint16_t kCommandBottom = 15;   // exclusive

    void SetUp() override
    {
        saved_ = SavedScreen{TextScreen, {}, CodeSplitRow, CommandWindowRows};
        std::copy(std::begin(ScreenRegions), std::end(ScreenRegions), saved_.regions);
        EngineInTaskFlag = 0;
        UiRequestCode = 0;
        LineCollectorMode = 0;
        ConsoleCapturePtr = nullptr;
        ConsoleListing = 1;
        PrintEscapeMode = 0;
        JapaneseTextFlag = 1;
        TextScreen.region = kRegionCommand;
        TextScreen.attribute = kAttrNormal;
        TextScreen.attributeLock = 0;
        TextScreen.leadPending = 0;
        TextScreen.rightEdge = kScreenColumns;
        InitTextScreen();
        ScreenRegions[kRegionCode] = {0, 1, 1, 17};
        ScreenRegions[kRegionNoLineFeed] = {0, 0, 0, 0};
        ScreenRegions[kRegionPopup] = {0, 0, 0, kScreenCellRows};
        CodeSplitRow = kCommandTop;
        CommandWindowRows = kCommandBottom - kCommandTop;
        LayoutScreenSplit(0);
        SetCursorCell(0, kCommandBottom - 1);
        ClearDirty();
    }

    // The engine tests that follow start with the screen this test found.
    void TearDown() override
    {
        TextScreen = saved_.screen;
        std::copy(std::begin(saved_.regions), std::end(saved_.regions), ScreenRegions);
        CodeSplitRow = saved_.codeSplitRow;
        CommandWindowRows = saved_.commandWindowRows;
        ConsoleCapturePtr = nullptr;
    }

    static void ClearDirty()
    {
        ScreenDirtyRect[0] = {};
        ScreenDirtyRect[1] = {};
    }

    static uint8_t Char(uint16_t column, uint16_t row) { return TextScreen.cells[row * kScreenRowStride + column * 2]; }
    static uint8_t Attr(uint16_t column, uint16_t row)
    {
        return TextScreen.cells[row * kScreenRowStride + column * 2 + 1];
    }
    // The characters of one row, trailing blanks and NULs removed.
    static std::string Row(uint16_t row)
    {
        std::string text;
        for (uint16_t c = 0; c < kScreenColumns; ++c)
            text += static_cast<char>(Char(c, row) ? Char(c, row) : ' ');
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    static void Put(const std::string& bytes)
    {
        for (char c : bytes)
            ScreenPutCell(static_cast<uint8_t>(c));
    }
    // The scroll-back ring's bytes from start to end.
    static std::string RingText()
    {
        std::string text;
        const uint8_t* begin = ScrollBackRing.buffer;
        for (const uint8_t* p = ScrollBackRing.start; p != ScrollBackRing.end;
             p = (p + 1 == begin + kScrollBackSize) ? begin : p + 1)
            text += static_cast<char>(*p);
        return text;
    }

private:
    struct SavedScreen {
        TextScreenState screen;
        ScreenRegion regions[4];
        uint16_t codeSplitRow;
        uint16_t commandWindowRows;
    };
    static inline SavedScreen saved_{};
};
