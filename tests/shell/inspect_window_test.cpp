// The inspect windows against the real engine, with the sample stopped at
// the start of Proc1: their lines, the windows opened from them, the chain
// closed in every order, and the changes made through them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPointer>
#include <QStyle>
#include <QScrollBar>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/options.h"
#include "engine/textscreen.h"
#include "platform/system/beep.h"
#include "program/watch_list.h"
#include "shell/cmdwindow.h"
#include "shell/frame.h"
#include "shell/inspect_window.h"
#include "shell/load_program_file.h"
#include "shell_test_main.h"

namespace {

void Settle()
{
    for (int i = 0; i < 4; ++i)
        RunTick();
}

std::string Line(TInsWindow* window, uint16_t row)
{
    char text[kLineWorkSize];
    window->GetLine(row, window->TopLine + row, text, sizeof text);
    return text;
}

QMdiSubWindow* FrameOf(QWidget* window)
{
    while (window && !qobject_cast<QMdiSubWindow*>(window))
        window = window->parentWidget();
    return static_cast<QMdiSubWindow*>(window);
}

std::vector<TInsWindow*> Chain()
{
    std::vector<TInsWindow*> windows;
    for (TInsWindow* w = InspectWindowChain; w; w = w->NextInspect)
        windows.push_back(w);
    return windows;
}

void CloseAll()
{
    for (int i = 0; i < 30 && InspectWindowChain; ++i) {
        InspectWindowChain->Destroy();
        PumpEvents();
    }
}

std::vector<std::string> CommandAreaRows()
{
    std::vector<std::string> rows;
    for (int row = ScreenRegions[kRegionCommand].topRow; row < TextScreen.rows; ++row)
        rows.push_back(ScreenRowText(row));
    return rows;
}

// A page back and forth through the command window's scroll bar: the area
// is drawn again from its scroll-back.
void PageBackAndForth()
{
    QScrollBar* bar = CommandWindow->parentWidget()->findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    for (auto action : {QAbstractSlider::SliderPageStepSub, QAbstractSlider::SliderPageStepAdd}) {
        bar->triggerAction(action);
        Settle();
        EXPECT_EQ(ScrollBackRing.followsEnd, action == QAbstractSlider::SliderPageStepAdd ? 1u : 0u);
    }
}

class InspectChainTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        TestFrame();
        ToolchainKind = 4;
        ASSERT_TRUE(LoadProgramFile(VELDRIN_DEMO_DIR "/dry", false));
        TypeText(CommandWindow, "G Proc1\r");
        Settle();
    }
    // The later tests find no inspect target and no request texts.
    static void TearDownTestSuite()
    {
        InspectTarget = InspectTargetRecord{};
        UiRequestArgs.a3 = UiRequestArgs.a4 = 0;
    }
    void SetUp() override
    {
        CloseAll();
        CommandWindow->BringToTop();
        PumpEvents();
    }
    void TearDown() override
    {
        CloseAll();
        SetBeepCountingOnly(false);
    }
    // INS typed into the command window; the newest window.
    static TInsWindow* Inspect(const char* expression)
    {
        TypeText(CommandWindow, (std::string("INS ") + expression + "\r").c_str());
        Settle();
        return static_cast<TInsWindow*>(DebugWindowTable[KindInspect]);
    }
    // VAL typed into the command window.
    static void Assign(const std::string& assignment)
    {
        TypeText(CommandWindow, ("VAL " + assignment + "\r").c_str());
        Settle();
    }
    static TInsWindow* InspectRow(TInsWindow* window, uint16_t row)
    {
        window->CursorRow = row;
        window->EvChar('\r', 1, 0);
        PumpEvents();
        return static_cast<TInsWindow*>(DebugWindowTable[KindInspect]);
    }
};

TEST_F(InspectChainTest, StructureShowsItsMembersAsTheEnginePrintsThem)
{
    TInsWindow* window = Inspect("*PtrGlb");
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Target.kind, kInspectStructure);
    EXPECT_EQ(window->TotalLines, 6u);
    EXPECT_EQ(Line(window, 0).rfind(" (struct Record)*PtrGlb =  {PtrComp=*", 0), 0u) << Line(window, 0);
    EXPECT_EQ(Line(window, 1).rfind("  (struct Record*)PtrComp = *", 0), 0u) << Line(window, 1);
    const char* const members[] = {"  (enum )Discr = Ident1 (0)", "  (enum )EnumComp = Ident3 (2)",
                                   "  (int )IntComp = 40 (0x28)",
                                   "  (char [31])StringComp =  \"DHRYSTONE PROGRAM, SOME STRING\\0\""};
    for (uint16_t row = 2; row < 6; ++row)
        EXPECT_EQ(Line(window, row), members[row - 2]);
    EXPECT_EQ(window->GetLine(1, 1, nullptr, 0), kLineNormal);   // no room: nothing written
}

TEST_F(InspectChainTest, MemberOpensAFurtherWindowThatEscReturnsFrom)
{
    TInsWindow* first = Inspect("*PtrGlb");
    first->CursorRow = 0;
    EXPECT_FALSE(first->CeInspect());
    TInsWindow* second = InspectRow(first, 1);
    ASSERT_EQ(Chain(), (std::vector<TInsWindow*>{first, second}));
    EXPECT_STREQ(second->ExpressionText, "PtrGlb->PtrComp");
    EXPECT_EQ(second->Target.kind, kInspectBlock);
    EXPECT_EQ(second->OwnerWindow, first);
    EXPECT_EQ(Line(second, 1).rfind("  [0] =  {PtrComp=", 0), 0u) << Line(second, 1);
    // Esc goes back to the first window, which closes the second.
    second->EvChar(0x1B, 1, 0);
    PumpEvents();
    EXPECT_EQ(Chain(), std::vector<TInsWindow*>{first});
    EXPECT_EQ(DebugWindowTable[KindInspect], first);
}

// The frame's minimise (its button and its menu's Minimise) returns to the
// window the inspection came from, as Esc does, and leaves no icon; closing
// gives that window the keyboard, not the window the client comes to next.
TEST_F(InspectChainTest, MinimiseAndCloseReturnToTheOwner)
{
    const struct {
        const char* what;
        void (*leave)(TInsWindow*);
    } cases[] = {
        {"minimised", [](TInsWindow* w) { FrameOf(w)->showMinimized(); }},
        {"closed", [](TInsWindow* w) { w->EvSysCommand(SC_CLOSE); }},
        {"close box", [](TInsWindow* w) { FrameOf(w)->close(); }},
    };
    for (const auto& c : cases) {
        TInsWindow* first = Inspect("*PtrGlb");
        TInsWindow* second = InspectRow(first, 1);
        ASSERT_EQ(second->OwnerWindow, first);
        c.leave(second);
        Settle();
        EXPECT_EQ(Chain(), std::vector<TInsWindow*>{first}) << c.what;
        EXPECT_TRUE(first->IsActive()) << c.what;
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(first)) << c.what;
        CloseAll();
    }
}

// The paints of a window's frame from the moment another frame hides.
class PaintsAfterHide : public QObject {
public:
    PaintsAfterHide(QWidget* painted, QWidget* hidden)
        : Painted(painted)
        , Hidden(hidden)
    {
        painted->installEventFilter(this);
        hidden->installEventFilter(this);
    }
    ~PaintsAfterHide() override
    {
        if (Painted)
            Painted->removeEventFilter(this);
        if (Hidden)
            Hidden->removeEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == Hidden && event->type() == QEvent::Hide)
            HiddenNow = true;
        if (watched == Painted && event->type() == QEvent::Paint && HiddenNow)
            Region += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion Region;

private:
    QPointer<QWidget> Painted, Hidden;
    bool HiddenNow = false;
};

// Esc in a nested window returns to its parent, which has the keyboard and
// whose title is drawn active again once the nested window has gone.
TEST_F(InspectChainTest, EscReturnsToTheParentDrawnActive)
{
    TInsWindow* first = Inspect("*PtrGlb");
    TInsWindow* second = InspectRow(first, 1);
    TInsWindow* third = InspectRow(second, 1);
    ASSERT_EQ(Chain(), (std::vector<TInsWindow*>{first, second, third}));
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(third));
    QMdiSubWindow* parent = FrameOf(second);
    SendKey(third, Qt::Key_Escape, "\x1b", Qt::NoModifier);
    ASSERT_EQ(Chain().size(), 3u);   // it closes once the key is handled
    // The parent's activation is drawn first, as the window system has it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    PaintsAfterHide paints(parent, FrameOf(third));
    Settle();
    ASSERT_EQ(Chain(), (std::vector<TInsWindow*>{first, second}));
    EXPECT_EQ(parent->mdiArea()->activeSubWindow(), parent);
    EXPECT_TRUE(parent->windowState() & Qt::WindowActive);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(second));
    // The frame's mask (rounded corners) is never painted.
    QRegion title(0, 0, parent->width(), parent->style()->pixelMetric(QStyle::PM_TitleBarHeight));
    if (!parent->mask().isEmpty())
        title &= parent->mask();
    EXPECT_TRUE((title - paints.Region).isEmpty()) << "the title was not drawn after the nested window went";
}

TEST_F(InspectChainTest, ChainsCloseInEveryOrder)
{
    for (int closing = 0; closing < 4; ++closing) {
        for (bool byActivation : {false, true}) {
            SCOPED_TRACE(testing::Message() << "window " << closing << (byActivation ? " activated" : " closed"));
            std::vector<TInsWindow*> opened{Inspect("*PtrGlb")};
            for (int i = 1; i < 4; ++i)
                opened.push_back(InspectRow(opened.back(), 1));
            ASSERT_EQ(Chain(), opened);
            // A closed window takes its successors with it at once; an activated
            // one closes them once the activation is handled.
            if (byActivation)
                opened[closing]->BringToTop(), PumpEvents();
            else
                opened[closing]->Destroy();
            const std::size_t kept = closing + (byActivation ? 1 : 0);
            EXPECT_EQ(Chain(), std::vector<TInsWindow*>(opened.begin(), opened.begin() + kept));
            EXPECT_EQ(DebugWindowTable[KindInspect], kept ? opened[kept - 1] : nullptr);
            CloseAll();
        }
    }
}

// The second record is made to point at itself, so that the chain of
// windows on its pointer goes on for ever; its null pointer is put back.
TEST_F(InspectChainTest, TheTwentySecondIsRefused)
{
    SetBeepCountingOnly(true);
    Assign("PtrGlb->PtrComp->PtrComp = PtrGlb->PtrComp");
    struct NullAgain {
        ~NullAgain() { Assign("PtrGlb->PtrComp->PtrComp = 0"); }
    } nullAgain;
    TInsWindow* window = Inspect("*PtrGlb");
    for (int i = 1; i < 21; ++i)
        window = InspectRow(window, 1);
    ASSERT_EQ(CountInspectWindows(), 21);
    const unsigned beeps = BeepCount();
    InspectRow(window, 1);
    EXPECT_EQ(CountInspectWindows(), 21);
    EXPECT_EQ(BeepCount(), beeps + 1);
}

TEST_F(InspectChainTest, ChangingAMemberChangesTargetWatchAndPrint)
{
    TInsWindow* other = Inspect("*PtrGlb");
    TInsWindow* window = Inspect("*PtrGlb");
    window->CursorRow = 4;
    ASSERT_TRUE(window->CeChange());
    EXPECT_EQ(window->ChangeValue("nosuchname"), 0);
    ASSERT_EQ(window->ChangeValue("17"), 1);
    for (TInsWindow* shown : {window, other}) {
        EXPECT_EQ(Line(shown, 4), "  (int )IntComp = 17 (0x11)");
        EXPECT_NE(Line(shown, 0).find(InspectRadix == 10 ? "IntComp=17" : "IntComp=11"), std::string::npos);
    }
    // The watch and the print take the member's expression and line.
    window->EvChar('w', 1, 0);
    Settle();
    ASSERT_GT(WatchCount, 0);
    char watch[kLineBufferSize];
    DrawWatchEntry(watch, static_cast<uint16_t>(WatchCount - 1));
    EXPECT_NE(std::string(watch).find("PtrGlb->IntComp = 17"), std::string::npos) << watch;
    window->EvChar('v', 1, 0);
    Settle();
    bool printed = false;
    for (int row = 0; row < 60; ++row)
        printed |= ScreenRowText(row) == " (int )IntComp = 17 (0x11)";
    EXPECT_TRUE(printed);
    // A fresh evaluation reads target memory.
    EXPECT_NE(Line(Inspect("PtrGlb->IntComp"), 0).find("= 17"), std::string::npos);
    TypeText(CommandWindow, "Y 0\r");
    window->ChangeValue("40");
}

// The print comes while a line is typed: the printed line stays in the
// scroll-back under the next command and the typed line goes on after it.
TEST_F(InspectChainTest, APrintedMemberStaysInTheCommandAreasScrollBack)
{
    for (int i = 0; i < CommandWindow->Rows; ++i)   // more lines than a page
        TypeText(CommandWindow, "H 1\r");
    TInsWindow* window = Inspect("*PtrGlb");
    window->CursorRow = 4;
    TypeText(CommandWindow, "H 1");
    window->EvChar('v', 1, 0);
    Settle();
    TypeText(CommandWindow, "\r");
    Settle();
    const std::vector<std::string> shown = CommandAreaRows();
    auto printed = std::find_if(shown.rbegin(), shown.rend(),
                                [](const std::string& row) { return row.rfind(" (int )IntComp = ", 0) == 0; });
    ASSERT_NE(printed, shown.rend());
    ASSERT_NE(printed, shown.rbegin());
    EXPECT_EQ(printed[-1], ">H 1");
    PageBackAndForth();
    EXPECT_EQ(CommandAreaRows(), shown);
}

TEST_F(InspectChainTest, LoadingTheProgramAgainClosesTheWindowsOnTheOldOne)
{
    TInsWindow* first = Inspect("*PtrGlb");
    InspectRow(first, 1);
    ASSERT_EQ(CountInspectWindows(), 2);
    ASSERT_TRUE(LoadProgramFile(VELDRIN_DEMO_DIR "/dry", false));
    // Their targets point into the freed types: a paint shows nothing and
    // closes them.
    EXPECT_EQ(Line(first, 1), "");
    PumpEvents();
    EXPECT_EQ(CountInspectWindows(), 0);
    // The later tests find the sample stopped in Proc1 again.
    TypeText(CommandWindow, "G Proc1\r");
    Settle();
}

TEST_F(InspectChainTest, RadixToggleReformatsEveryWindow)
{
    // The header shows the members in the radix.
    TInsWindow* first = Inspect("*PtrGlb");
    TInsWindow* second = Inspect("*PtrGlb");
    const std::string before = Line(first, 0);
    second->KeyF5();
    const std::string after = Line(first, 0);
    EXPECT_NE(after, before);
    EXPECT_EQ(Line(second, 0), after);
    EXPECT_NE(before.find(InspectRadix == 10 ? "IntComp=28" : "IntComp=40"), std::string::npos) << before;
    second->KeyF5();
    EXPECT_EQ(Line(first, 0), before);
}

TEST_F(InspectChainTest, RangesNarrowGrowAndAreRemembered)
{
    TInsWindow* window = Inspect("PtrGlb->StringComp");
    ASSERT_EQ(window->Target.kind, kInspectArray);
    ASSERT_EQ(window->TotalLines, 32u);
    ASSERT_EQ(window->Rows, 20);
    struct Case {
        const char* text;
        uint16_t taken;
        uint32_t base, total, top;
    };
    const Case cases[] = {
        {"10,19", 1, 10, 11, 0},                              // two values: exactly that range
        {"3,1", 0, 10, 11, 0},                                // first past last + 1: refused
        {"nosuchname", 0, 10, 11, 0}, {"12", 1, 10, 12, 2},   // element 12 comes first, the 9 rows still full
        {"5", 1, 5, 17, 0},                                   // below: the range grows down to it
        {"0,30", 1, 0, 32, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(window->SetRange(c.text), c.taken);
        EXPECT_EQ(window->ElementBase, c.base);
        EXPECT_EQ(window->TotalLines, c.total);
        EXPECT_EQ(window->TopLine, c.top);
    }
    window->SetRange("10,19");
    PumpEvents();
    EXPECT_EQ(window->Rows, 10);
    EXPECT_EQ(Line(window, 1).rfind("  [10] = ", 0), 0u) << Line(window, 1);
    EXPECT_EQ(Inspect("PtrGlb->StringComp")->TotalLines, 11u);
    // A structure has no range.
    EXPECT_FALSE(Inspect("*PtrGlb")->CeRange());
    LastRangeLines = 0;
    LastRangeExpression[0] = 0;
}

}   // namespace
