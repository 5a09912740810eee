// The menus and the commands the application answers: each menu item
// reaches its handler, the enablers grey items out as the state asks, File >
// Load and Reload through the file dialog, the load error box, the display
// font, the environment setup and the hints.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextBrowser>
#include <QToolBar>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/handover.h"
#include "engine/options.h"
#include "platform/system/string_resource.h"
#include "program/symbols.h"
#include "resources/message_ids.h"
#include "shell/codewindow.h"
#include "shell/command_ids.h"
#include "shell/data_windows.h"
#include "shell/dialog_base.h"
#include "shell/engine_tick.h"
#include "shell/font_dialog.h"
#include "shell/frame.h"
#include "shell/help_window.h"
#include "shell/inspect_window.h"
#include "shell/load_program_file.h"
#include "shell/mdiapp.h"
#include "shell/menus.h"
#include "shell/message_boxes.h"
#include "shell/project_file.h"
#include "shell/sjis_text.h"
#include "shell/status_bar.h"
#include "shell/vdwindow.h"
#include "shell/yfont.h"
#include "shell_test_main.h"
#include "temp_folder.h"
#include "target/flash_buffer.h"
#include "target/plugin_bridge.h"
#include "target/run_control.h"

namespace {

QAction* FindAction(QWidget* menu, uint16_t id)
{
    for (QAction* action : menu->actions()) {
        if (action->menu())
            if (QAction* found = FindAction(action->menu(), id))
                return found;
        if (action->data().toUInt() == id)
            return action;
    }
    return nullptr;
}

// The item of the main menu (or the pop-up menu given) as the menu would
// show it: the enablers asked first.
QAction* MenuItemFor(uint16_t id, QWidget* menu = nullptr)
{
    QAction* action = FindAction(menu ? menu : TestFrame().menuBar(), id);
    if (action)
        emit qobject_cast<QMenu*>(action->parent())->aboutToShow();
    return action;
}

// The ids that only the tool bar and the window bar offer.
bool OnlyOnTheBars(uint16_t id)
{
    return id == kCmToolBarPosition || id == kCmWindowBarPosition || (id >= kCmActivateWatch && id <= kCmActivateCode1);
}

bool ItemEnabled(uint16_t id)
{
    if (OnlyOnTheBars(id))
        return TestFrame().IsCommandEnabled(id);
    QAction* action = MenuItemFor(id);
    return action && action->isEnabled();
}

// Chooses an item as a click would: only an enabled one runs. The bars'
// commands go straight to the frame.
void Choose(uint16_t id, QWidget* menu = nullptr)
{
    if (OnlyOnTheBars(id)) {
        ASSERT_TRUE(TestFrame().IsCommandEnabled(id)) << id;
        TestFrame().ProcessCommand(id);
        return;
    }
    QAction* action = MenuItemFor(id, menu);
    ASSERT_NE(action, nullptr) << id;
    ASSERT_TRUE(action->isEnabled()) << id;
    action->trigger();
}

std::string Text(unsigned string)
{
    char text[512];
    LoadStringResource(string, text, sizeof text);
    return text;
}

std::string Fixture()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string() +
        "/tests/load/program-strict.elf";
}

// The engine's state around one case, put back afterwards.
struct StateScope {
    uint32_t runState = RunState;
    uint16_t waitState = EngineWaitState, activeKind = ActiveWindowKind, traceFlags = TraceHistoryFlags;
    TInsWindow* inspect = InspectWindowChain;
    std::string program = ProgramFileName;
    ~StateScope()
    {
        RunState = runState;
        EngineWaitState = waitState;
        ActiveWindowKind = activeKind;
        TraceHistoryFlags = traceFlags;
        InspectWindowChain = inspect;
        std::snprintf(ProgramFileName, sizeof ProgramFileName, "%s", program.c_str());
    }
};

enum Situation { Stopped, Running, MenusBusy, InspectOpen, CodeActive, NoProgram, TraceUnavailable };

void Arrange(Situation situation)
{
    RunState &= ~kRunRunning;
    EngineWaitState &= ~8;
    ActiveWindowKind = KindCommand;
    TraceHistoryFlags &= ~0x1000;
    std::snprintf(ProgramFileName, sizeof ProgramFileName, "%s", "prog.elf");
    static TInsWindow* const kSomeInspectWindow = reinterpret_cast<TInsWindow*>(&RunState);
    switch (situation) {
    case Running:
        RunState |= kRunRunning;
        break;
    case MenusBusy:
        EngineWaitState |= 8;
        break;
    case InspectOpen:
        InspectWindowChain = kSomeInspectWindow;
        break;   // never touched
    case CodeActive:
        ActiveWindowKind = KindCode;
        break;
    case NoProgram:
        ProgramFileName[0] = 0;
        break;
    case TraceUnavailable:
        TraceHistoryFlags |= 0x1000;
        break;
    case Stopped:
        break;
    }
}

struct EnableCase {
    Situation situation;
    std::vector<uint16_t> enabled, disabled;
};

TEST(MenuCommandsTest, EnablersFollowTheRunStateTheWindowsAndTheProgram)
{
    TestFrame();
    const EnableCase cases[] = {
        {Stopped,
         {kCmWindowColours, kCmToolBarSettings, kCmOptionSettings, kCmLoadProgram, kCmReloadProgram, kCmGo, kCmTrace,
          kCmStep, kCmReturn, kCmEmulationRom, kCmCpuEnvironment, kCmCacheFlush, kCmAbout, kCmActivateHistory},
         {kCmCome, kCmForceBreak, kCmBreakpoint}},
        {Running,
         {kCmForceBreak, kCmActivateHistory},
         {kCmLoadProgram, kCmReloadProgram, kCmGo, kCmCome, kCmTrace, kCmStep, kCmReturn, kCmBreakpoint,
          kCmEmulationRom, kCmCpuEnvironment, kCmCacheFlush}},
        {MenusBusy,
         {kCmForceBreak},
         {kCmLoadProgram, kCmReloadProgram, kCmGo, kCmCome, kCmTrace, kCmStep, kCmReturn, kCmBreakpoint,
          kCmEmulationRom, kCmCpuEnvironment, kCmCacheFlush}},
        {InspectOpen,
         {kCmLoadProgram, kCmReloadProgram},
         {kCmGo, kCmCome, kCmTrace, kCmStep, kCmReturn, kCmBreakpoint}},
        {CodeActive, {kCmGo, kCmCome, kCmBreakpoint}, {kCmForceBreak}},
        {NoProgram, {kCmLoadProgram, kCmGo}, {kCmReloadProgram}},
        {TraceUnavailable, {kCmActivateWatch + 7}, {kCmActivateHistory}},
    };
    for (const EnableCase& c : cases) {
        StateScope scope;
        Arrange(c.situation);
        for (uint16_t id : c.enabled)
            EXPECT_TRUE(ItemEnabled(id)) << "situation " << c.situation << " id " << id;
        for (uint16_t id : c.disabled)
            EXPECT_FALSE(ItemEnabled(id)) << "situation " << c.situation << " id " << id;
    }
}

// The mailbox a run command leaves, as the code windows post it.
EngineInputMailboxRecord PostedBy(uint16_t code)
{
    EngineInputMailbox = EngineInputMailboxRecord{};
    PostRunCommand(code);
    EngineInputMailboxRecord posted = EngineInputMailbox;
    EngineInputMailbox = EngineInputMailboxRecord{};
    return posted;
}

TEST(MenuCommandsTest, RunItemsPostTheirRunCommands)
{
    TestFrame();
    const std::pair<uint16_t, uint16_t> cases[] = {{kCmGo, kRunGo},
                                                   {kCmCome, kRunCome},
                                                   {kCmTrace, kRunTrace},
                                                   {kCmStep, kRunStep},
                                                   {kCmReturn, kRunReturn},
                                                   {kCmForceBreak, kRunForceBreak},
                                                   {kCmBreakpoint, kRunBreakpoint}};
    for (auto [id, code] : cases) {
        StateScope scope;
        Arrange(id == kCmForceBreak ? Running : CodeActive);
        EngineInputMailboxRecord expected = PostedBy(code);
        Choose(id, id == kCmCome ? WindowPopupMenu(KindCode) : RunPopupMenu());
        EXPECT_EQ(EngineInputMailbox.EngineKeyCode, expected.EngineKeyCode) << id;
        EXPECT_EQ(EngineInputMailbox.KeyModifierBits, expected.KeyModifierBits) << id;
        EXPECT_EQ(EngineInputMailbox.character, expected.character) << id;
        EngineInputMailbox = EngineInputMailboxRecord{};
    }
}

struct EffectCase {
    uint16_t id;
    std::function<int()> observe;   // what the command changes
};

TEST(MenuCommandsTest, ItemsReachTheirHandlers)
{
    VD_Frame& frame = TestFrame();
    TMDIApp& app = TestApplication();
    const EffectCase cases[] = {
        {kCmResizeMode, [] { return int(ResizeMode); }},
        {kCmHints, [&] { return int(app.HintMode); }},
        {kCmToolBarPosition, [&] { return int(app.ToolBarAtRight) * 10 + int(frame.toolBarArea(app.ToolBar)); }},
        {kCmWindowBarPosition, [&] { return int(app.WindowBarAtRight) * 10 + int(frame.toolBarArea(app.WindowBar)); }},
        {kCmStatusBarShown, [&] { return int(frame.statusBar()->isHidden()); }},
        {kCmToolBarShown, [&] { return int(app.ToolBar->isHidden()); }},
        {kCmWindowBarShown, [&] { return int(app.WindowBar->isHidden()); }},
        {kCmActivateCommand, [] { return int(ActiveWindowKind == KindCommand); }},
        {kCmActivateCode, [] { return int(ActiveWindowKind == KindCode); }},
        {kCmHelpContents, [] { return HelpViewer() ? int(HelpViewer()->isVisible()) : 0; }},
        {kCmHelpKeyword, [] { return HelpViewer() ? int(HelpViewer()->isVisible()) : 0; }},
        {kCmExit, [] { return LastBox.count; }},   // the exit question, answered Cancel
    };
    NextBoxAnswer = IDCANCEL;
    for (const EffectCase& c : cases) {
        if (c.id == kCmActivateCommand)
            ActivateWindowKind(KindCode);
        if (c.id == kCmActivateCode)
            ActivateWindowKind(KindCommand);
        PumpEvents();
        int before = c.observe();
        Choose(c.id);
        PumpEvents();
        EXPECT_NE(c.observe(), before) << c.id;
        if (HelpViewer())
            HelpViewer()->hide();
    }
    NextBoxAnswer = IDOK;
    EXPECT_TRUE(frame.isVisible());
    // Undone in the reverse order, so that the bars come back in the resize
    // mode that moved the windows when they went: the windows are scaled back
    // into the client the bars leave, not left hanging below it.
    for (uint16_t id : {kCmWindowBarShown, kCmToolBarShown, kCmStatusBarShown, kCmWindowBarPosition, kCmToolBarPosition,
                        kCmHints, kCmResizeMode})
        Choose(id);
}

TEST(MenuCommandsTest, AHiddenToolBarOnlyChangesItsPlace)
{
    VD_Frame& frame = TestFrame();
    TMDIApp& app = TestApplication();
    bool shown = !app.ToolBar->isHidden();
    app.ToolBar->hide();
    uint32_t atRight = app.ToolBarAtRight;
    Choose(kCmToolBarPosition);
    EXPECT_TRUE(app.ToolBar->isHidden());
    Choose(kCmToolBarShown);
    EXPECT_FALSE(app.ToolBar->isHidden());
    EXPECT_EQ(frame.toolBarArea(app.ToolBar), atRight ? Qt::TopToolBarArea : Qt::RightToolBarArea);
    EXPECT_EQ(app.ToolBar->orientation(), atRight ? Qt::Horizontal : Qt::Vertical);
    Choose(kCmToolBarPosition);
    app.ToolBar->setVisible(shown);
}

// An item hovered as the mouse would (the menu open, the item made
// current) shows its hint, in a menu of the menu bar and in a window's
// pop-up menu, and the hint is still there once the hover is handled.
TEST(MenuCommandsTest, HoveredItemShowsItsHintInTheStatusBar)
{
    VD_Frame& frame = TestFrame();
    QMenuBar* bar = frame.menuBar();
    QAction* load = FindAction(bar, kCmLoadProgram);
    ASSERT_NE(load, nullptr);
    auto* fileMenu = qobject_cast<QMenu*>(load->parent());
    QMenu* popup = WindowPopupMenu(KindCommand);
    struct HoverCase {
        const char* where;
        QMenu* menu;
        uint16_t id;
        std::function<void()> open;
    } cases[] = {
        {"menu bar", fileMenu, kCmLoadProgram, [&] { bar->setActiveAction(fileMenu->menuAction()); }},
        {"pop-up", popup, kCmLoadProgram, [&] { popup->popup(frame.geometry().center()); }},
    };
    for (const HoverCase& c : cases) {
        ASSERT_NE(c.menu, nullptr) << c.where;
        MainStatusBar->SetHintText(nullptr);
        c.open();
        PumpEvents();
        QAction* action = FindAction(c.menu, c.id);
        ASSERT_NE(action, nullptr) << c.where;
        c.menu->setActiveAction(action);
        PumpEvents();
        std::string hint = Text(c.id);
        hint = hint.substr(0, hint.find('\n'));
        EXPECT_FALSE(hint.empty()) << c.where;
        EXPECT_EQ(MainStatusBar->currentMessage(), SjisToQString(hint.c_str())) << c.where;
        c.menu->hide();
        PumpEvents();
    }
    EXPECT_FALSE(MainStatusBar->HintShown());
}

// Qt takes the patterns of a filter apart by blanks.
TEST(MenuCommandsTest, OpenFileFiltersBecomeQtFilters)
{
    const std::pair<const char*, const char*> cases[] = {
        {"x (*.OUT)|*.OUT||", "x (*.OUT)"},
        {"x (*.ELF;*.OUT)|*.ELF;*.OUT", "x (*.ELF *.OUT)"},
        {"a|*.A|b|*.B;*.C", "a (*.A);;b (*.B *.C)"},
    };
    for (auto [filter, expected] : cases)
        EXPECT_EQ(OpenFileFilter(filter), QString(expected)) << filter;
}

std::vector<uint16_t> Notices;
std::string ChosenFile;
int ChosenAnswer = IDOK;
int ChooseFile(QWidget*, OpenFileData& data)
{
    std::snprintf(data.FileName, sizeof data.FileName, "%s", ChosenFile.c_str());
    return ChosenAnswer;
}

class LoadThroughTheDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestFrame();
        Notices.clear();
        NolNtcStsChg = [](uint16_t code) {
            Notices.push_back(code);
            return 0;
        };
        TFileLoadVDDialog = ChooseFile;
    }
    void TearDown() override
    {
        NolNtcStsChg = [](uint16_t) { return -1; };
    }
    TestTempFolder folder_{"veldrin-menu"};   // removed with the copies it holds
    const std::filesystem::path& dir_ = folder_.Path();
};

TEST_F(LoadThroughTheDialog, LoadsAndReloadsANameWithBlanksAndACommaAndTellsThePlugin)
{
    std::filesystem::path program = dir_ / "P dry, copy.elf";
    std::filesystem::copy_file(Fixture(), program);
    ChosenFile = program.string();
    int boxes = LastBox.count;
    std::string current = std::filesystem::current_path();
    Choose(kCmLoadProgram);
    EXPECT_EQ(LastBox.count, boxes) << LastBox.text;
    EXPECT_EQ(std::string(ProgramFileName), ChosenFile);
    EXPECT_NE(SymbolCount(), 0u);
    EXPECT_EQ(std::filesystem::current_path(), current);
    EXPECT_EQ(Notices, std::vector<uint16_t>{kPluginProgramLoaded}) << "told once";

    Notices.clear();
    Choose(kCmReloadProgram);
    EXPECT_EQ(LastBox.count, boxes) << LastBox.text;
    EXPECT_EQ(std::string(ProgramFileName), ChosenFile);
}

TEST_F(LoadThroughTheDialog, AFailedLoadTellsThePluginNothing)
{
    ChosenFile = (dir_ / "missing.elf").string();
    Choose(kCmLoadProgram);
    EXPECT_EQ(LastBox.title, Text(kStringLoadErrorTitle));
    EXPECT_TRUE(Notices.empty());
}

TEST_F(LoadThroughTheDialog, ANameWithAQuoteIsRefusedWithTheLoadErrorBox)
{
    std::filesystem::path program = dir_ / "a\"b.elf";
    std::filesystem::copy_file(Fixture(), program);
    ChosenFile = program.string();
    ProgramFileName[0] = 0;
    int boxes = LastBox.count;
    Choose(kCmLoadProgram);
    EXPECT_EQ(LastBox.count, boxes + 1);
    EXPECT_EQ(LastBox.title, Text(kStringLoadErrorTitle));
    EXPECT_EQ(LastBox.text, BoxTextStart(Text(kMessageNoFile + 1).c_str()));
    EXPECT_EQ(ProgramFileName[0], 0);
    EXPECT_TRUE(Notices.empty());
}

// The text of a failed load: the flash layer's failure before the message
// word's string; the word is cleared after the box.
void LoadErrorBoxShowsTheFailureText();

// In a child process of its own, as the failed load's box is compared whole.
TEST(LoadErrorBoxDeathTest, ShowsTheFailureTextAndClearsTheMessageWord)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            LoadErrorBoxShowsTheFailureText();
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

void LoadErrorBoxShowsTheFailureText()
{
    TestFrame();
    SettleEngine();
    const std::pair<FlashStatus, std::string> cases[] = {
        {FlashStatus::kDone, BoxTextStart(Text(kMessageNoFile + 1).c_str())},
        {FlashStatus::kDeviceFailure, "Flash ROM Device Error!"}};
    for (const auto& [flash, text] : cases) {
        FlashOperationStatus = flash;
        EXPECT_FALSE(LoadProgramFile("no-such-program", false));
        FlashOperationStatus = FlashStatus::kDone;
        EXPECT_EQ(LastBox.text, text);
        EXPECT_EQ(EngineMessageWord, 0);
    }
}

LogFont OfferedFont{};
int KeepTheOfferedFont(QWidget*, LogFont& font)
{
    OfferedFont = font;
    return IDOK;
}

// The dialog starts from the window's character height; taking it as it is
// leaves the font as it was.
TEST(MenuCommandsTest, DisplayFontStartsFromTheCharacterHeight)
{
    TestFrame();
    ActivateWindowKind(KindCommand);
    PumpEvents();
    TVDWindow* window = DebugWindowTable[KindCommand];
    ASSERT_EQ(ActiveWindowKind, KindCommand);
    int height = window->Metrics.tmHeight;
    TFontDlg = KeepTheOfferedFont;
    Choose(kCmDisplayFont);
    EXPECT_LT(OfferedFont.lfHeight, 0);
    EXPECT_EQ(window->Metrics.tmHeight, height);
}

// The dialog opens on the face, style and size the window shows, among the
// installed fixed-pitch faces. In a child process: the shown dialog moves
// the window system's activation about.
void FontDialogOpensOnTheWindowsFont()
{
    ActivateWindowKind(KindCommand);
    PumpEvents();
    ASSERT_EQ(ActiveWindowKind, KindCommand);
    TVDWindow* window = DebugWindowTable[KindCommand];
    const QFontInfo shown(*window->Font);
    const int height = window->Metrics.tmHeight;
    TFontDlg = RunFontDialog;   // an earlier test may have put its own in its place
    DialogAnswer answer([&shown](QDialog& dialog) {
        auto* faces = dialog.findChild<QListWidget*>("faceList");
        auto* styles = dialog.findChild<QListWidget*>("styleList");
        auto* size = dialog.findChild<QSpinBox*>("sizeBox");
        ASSERT_TRUE(faces && styles && size);
        ASSERT_TRUE(faces->currentItem() && styles->currentItem());
        EXPECT_EQ(faces->currentItem()->text(), shown.family());
        EXPECT_EQ(styles->currentItem()->text(), QFontDatabase::styleString(shown));
        EXPECT_EQ(size->value(), shown.pixelSize());
        QStringList listed;
        for (int row = 0; row < faces->count(); ++row)
            listed << faces->item(row)->text();
        EXPECT_EQ(listed, FixedPitchFaces());
        PressDialogButton(dialog, "ok");
    });
    Choose(kCmDisplayFont);
    EXPECT_EQ(window->Metrics.tmHeight, height) << "OK as it opened keeps the font";
    EXPECT_EQ(QFontInfo(*window->Font).family(), shown.family());
}

TEST(MenuCommandsDeathTest, DisplayFontDialogOpensOnTheWindowsFont)
{
    ExpectPassesInAChild([] { TestFrame(); }, FontDialogOpensOnTheWindowsFont);
}

// Another face keeps the chosen style when it has it, else takes its
// regular one: normal weight, upright (an oblique style may be listed
// first).
void FontDialogFaceChangeKeepsOrRegularStyle()
{
    ActivateWindowKind(KindCommand);
    PumpEvents();
    TFontDlg = RunFontDialog;
    DialogAnswer answer([](QDialog& dialog) {
        auto* faces = dialog.findChild<QListWidget*>("faceList");
        auto* styles = dialog.findChild<QListWidget*>("styleList");
        ASSERT_TRUE(faces && styles);
        // A face may be listed with its foundry: "Nimbus Mono PS [urw]".
        auto choose = [](QListWidget* list, const QString& text) {
            for (int row = 0; row < list->count(); ++row)
                if (list->item(row)->text() == text || list->item(row)->text().startsWith(text + " [")) {
                    list->setCurrentRow(row);
                    return true;
                }
            return false;
        };
        // Face, the style chosen before it (none: as the last face left
        // it), the style expected.
        const struct {
            const char *face, *before, *expected;
        } cases[] = {
            {"DejaVu Sans Mono", nullptr, "Book"}, {"Nimbus Mono PS", nullptr, "Regular"},
            {"DejaVu Sans Mono", "Bold", "Bold"},  {"Nimbus Mono PS", nullptr, "Bold"},
            {"IPAGothic", nullptr, "Regular"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.face);
            if (c.before) {
                ASSERT_TRUE(choose(styles, c.before));
            }
            ASSERT_TRUE(choose(faces, c.face)) << "face not installed";
            ASSERT_TRUE(styles->currentItem());
            EXPECT_EQ(styles->currentItem()->text(), c.expected);
        }
        PressDialogButton(dialog, "cancel");
    });
    Choose(kCmDisplayFont);
}

TEST(MenuCommandsDeathTest, FontDialogFaceChangeKeepsOrRegularStyle)
{
    ExpectPassesInAChild([] { TestFrame(); }, FontDialogFaceChangeKeepsOrRegularStyle);
}

// The Japanese face with its double-width characters is fixed-pitch (the
// font database does not say so); its proportional sister is not.
TEST(MenuCommandsTest, FixedPitchFacesTakeTheJapaneseGothic)
{
    TestApplication();
    QStringList faces = FixedPitchFaces();
    EXPECT_TRUE(faces.contains("IPAGothic", Qt::CaseInsensitive)) << faces.join(", ").toStdString();
    EXPECT_FALSE(faces.contains("IPAPGothic", Qt::CaseInsensitive));
}

// A Cancel in the exit question that follows leaves no setup wish behind.
TEST(MenuCommandsTest, EnvironmentSetupCancelledAtTheExitQuestionIsForgotten)
{
    VD_Frame& frame = TestFrame();
    std::vector<std::string> titles;
    MessageBoxAnswer saved = MessageBoxAnswerHook;
    static std::vector<std::string>* shown;
    shown = &titles;
    MessageBoxAnswerHook = [](const char* text, const char* title, unsigned) {
        shown->push_back(title);
        return shown->size() == 1 ? IDOK : IDCANCEL;
    };
    Choose(kCmEnvironmentSetup);
    MessageBoxAnswerHook = saved;
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0], "VELDRIN");
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(ExitRequestedFlag, 0);
}

TEST(MenuCommandsTest, IdlePassMarksTheInterfaceIdleItself)
{
    TMDIApp& app = TestApplication();
    TestFrame();
    VD_Frame* frame = app.Frame;
    app.Frame = nullptr;   // no enablers to run
    GuiIdleFlag = 0;
    app.IdleAction();
    app.Frame = frame;
    EXPECT_EQ(GuiIdleFlag, 1);
}

}   // namespace
