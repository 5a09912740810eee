// The paging prompt of a long listing waits for a key in the command
// window while the engine's tick runs: a tick, a repaint or a mouse event
// is no key; a key goes on with the next page, Esc ends the listing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <regex>
#include <string>

#include "engine/handover.h"
#include "engine/scrollback_internal.h"
#include "engine/textscreen.h"
#include "resources/message_ids.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"
#include "shell/mainwindow.h"
#include "shell_test_main.h"

namespace {

constexpr int kTicks = 30;   // more than enough for a listing that runs by itself

// The addresses the search printed.
size_t Matches(const std::string& text)
{
    static const std::regex address("8010[0-9a-f]{4} ");
    return static_cast<size_t>(std::distance(std::sregex_iterator(text.begin(), text.end(), address), {}));
}

const std::string& Prompt()
{
    static const std::string text = LoadMessageText(kMessagePagingPrompt) + 1;   // after "\n"
    return text;
}

void Ticks(int n)
{
    for (int i = 0; i < n; ++i)
        RunTick();
}

// The engine waits at the command prompt: the listing is over.
bool AtCommandPrompt() { return EngineWaitState == WaitStateKey && ScreenRowText(TextScreen.cursorRow) == ">"; }

// The prompt stands at the end of the listing, the search's matches
// before it; the prompt erases itself when it is answered.
bool PromptShown(const std::string& text)
{
    return text.size() >= Prompt().size() &&
        text.compare(text.size() - Prompt().size(), Prompt().size(), Prompt()) == 0;
}

// A search that finds a match at every halfword of 64 kB, its first page
// listed: the ticks, a click in the code window and a repaint leave the
// prompt waiting; a key brings one page more, and Esc or ^C ends the
// listing with the prompt of the command line.
class PagedSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestFrame();
        SettleEngine();
        DefaultRadix = 16;
        CommandWindow->BringToTop();
        TypeText(CommandWindow, "F 80100000,8010FFFF,12,34\r");
        Ticks(2);
        Search();
        firstPage_ = Matches(Text());
        ASSERT_GT(firstPage_, 1u);
    }
    // The search typed, up to its first prompt (a slow machine lets the
    // interface in while it searches).
    void Search()
    {
        mark_ = ScrollBackRing.end;
        TypeText(CommandWindow, "SW 80100000,8010FFFF,1234\r");
        ASSERT_TRUE(TickUntil(5000, [this] { return PromptShown(Text()); }));
    }
    void TearDown() override
    {
        SendKey(CommandWindow, Qt::Key_Escape, "\x1b", Qt::NoModifier);
        Ticks(4);
        DefaultRadix = SavedRadix;
    }
    std::string Text() const { return ScrollBackTextSince(mark_); }

    const uint16_t SavedRadix = DefaultRadix;

    const uint8_t* mark_ = nullptr;
    size_t firstPage_ = 0;
};

TEST_F(PagedSearch, NeitherTicksNorOtherEventsAnswerThePrompt)
{
    Ticks(kTicks);
    EXPECT_EQ(Matches(Text()), firstPage_) << "the ticks went on through the pages";
    EXPECT_TRUE(PromptShown(Text()));

    QTest::mouseClick(CurrentCodeWindow, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    CommandWindow->update();
    QApplication::processEvents();
    Ticks(kTicks);
    EXPECT_EQ(Matches(Text()), firstPage_);
    EXPECT_TRUE(PromptShown(Text()));

    TypeText(CommandWindow, " ");
    Ticks(kTicks);
    EXPECT_EQ(Matches(Text()), 2 * firstPage_) << "one key, one page";
    EXPECT_TRUE(PromptShown(Text()));
}

TEST_F(PagedSearch, EscAndCtrlCEndTheListing)
{
    struct Case {
        const char* name;
        int key;
        const char* text;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {{"Esc", Qt::Key_Escape, "\x1b", Qt::NoModifier},
                          {"^C", Qt::Key_C, "\x03", Qt::ControlModifier}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!PromptShown(Text()))
            Search();
        SendKey(CommandWindow, c.key, c.text, c.modifiers);
        Ticks(kTicks);
        EXPECT_TRUE(AtCommandPrompt()) << ScreenRowText(TextScreen.cursorRow);
        EXPECT_EQ(Matches(Text()), firstPage_) << "the listing went on";
    }
}

}   // namespace
