// A load that the interface starts: the file dialog's filters, the
// progress dialog with Esc on the bar, and the box that shows a failed load
// (and only a failed one).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/options.h"
#include "engine/textscreen.h"
#include "platform/system/string_resource.h"
#include "program/load_command.h"
#include "program/source_files.h"
#include "program/symbols.h"
#include "resources/message_ids.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"
#include "shell/command_ids.h"
#include "shell/frame.h"
#include "shell/load_program_file.h"
#include "shell/load_progress_dialog.h"
#include "shell/mdiapp.h"
#include "shell/message_boxes.h"
#include "shell_test_main.h"
#include "temp_folder.h"
#include "target/memory_layer.h"

namespace {

std::string Fixture(const char* name = "program-strict.elf") { return LoadTestProgram(name); }

std::string Text(unsigned string)
{
    char text[256];
    LoadStringResource(string, text, sizeof text);
    return text;
}

// The program defines tolva_syscall, so its load leaves a status message:
// the load is still no failure to show.
TEST(LoadDialogTest, SuccessfulLoadShowsNoBoxAndClosesItsDialog)
{
    TestFrame();
    int boxes = LastBox.count;
    LoadProgramFile(Fixture().c_str(), false);
    EXPECT_EQ(LastBox.count, boxes) << LastBox.text;
    EXPECT_NE(SymbolCount(), 0u);
    EXPECT_EQ(LoadProgressDialog, nullptr);
    EXPECT_EQ(LoadProgressState, 0);
}

// In a child process of its own: what earlier tests left in the windows
// and the engine cannot add boxes of their own to the load's.
void FailedLoadShowsItsMessage()
{
    TestFrame();
    SettleEngine();
    int boxes = LastBox.count;
    LoadProgramFile("no-such-program", false);
    EXPECT_EQ(LastBox.count, boxes + 1);
    EXPECT_EQ(LastBox.title, Text(kStringLoadErrorTitle));
    EXPECT_EQ(LastBox.text, BoxTextStart(Text(kMessageNoFile + 1).c_str()));
    EXPECT_EQ(LoadProgressDialog, nullptr);
}

TEST(LoadDialogDeathTest, FailedLoadShowsItsMessageInALoadErrorBox)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            FailedLoadShowsItsMessage();
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The command area shows the text on one of its rows.
bool CommandAreaShows(const std::string& text)
{
    for (int row = CodeSplitRow; row < kScreenCellRows; ++row)
        if (ScreenRowText(row).find(text) != std::string::npos)
            return true;
    return false;
}

// The console program's sources lie nowhere near it: after its load the code
// window shows its disassembly at the PC and the command area says which
// file was not found; the second code window, which showed the program
// before, shows the new one too.
void MissingSourceShowsTheDisassembly()
{
    ToolchainKind = 4;
    ASSERT_TRUE(LoadProgramFile(VELDRIN_DEMO_DIR "/dry", false));
    auto* code = static_cast<TCODEWindow*>(DebugWindowTable[KindCode]);
    auto* second = static_cast<TCODEWindow*>(DebugWindowTable[KindCode1]);
    second->MakeCurrent();
    code->MakeCurrent();
    ASSERT_STREQ(second->Title, "DRY.C");
    TypeText(CommandWindow, ("L " + Fixture("program-console.elf") + "\r").c_str());
    for (int i = 0; i < 6; ++i)
        RunTick();
    EXPECT_EQ(CodePane.paneMode, kPaneDisasm);
    char notice[256];
    std::snprintf(notice, sizeof notice, Text(kMessageSourceNotFound + 1).c_str() + 1, "START.S");
    EXPECT_TRUE(CommandAreaShows(notice)) << notice;
    EXPECT_STRNE(second->Title, "DRY.C");
    // A load from the menu runs where the command area takes no text: the
    // status bar tells it.
    ASSERT_TRUE(LoadProgramFile(VELDRIN_DEMO_DIR "/dry", false));
    ASSERT_TRUE(LoadProgramFile(Fixture("program-console.elf").c_str(), false));
    EXPECT_NE(std::strstr(MessageBuffer, notice + 1), nullptr) << MessageBuffer;
}

TEST(LoadDialogDeathTest, MissingSourceShowsTheDisassemblyAndSaysSo)
{
    ExpectPassesInAChild(
        [] {
            TestFrame();
            SettleEngine();
        },
        MissingSourceShowsTheDisassembly);
}

TEST(LoadDialogTest, EscOnTheBarCancelsTheTransfer)
{
    TestFrame();
    // The caption is the file's name, whichever separator goes before it.
    LoadProgressState = 1;
    ASSERT_EQ(StartLoadProgress("/home/u/dir/prog.elf"), 1);
    ASSERT_NE(LoadProgressDialog, nullptr);
    EXPECT_EQ(static_cast<TLoadProgressDialog*>(LoadProgressDialog)->windowTitle(), "prog.elf");
    EndLoadProgress(0);
    LoadProgressState = 1;
    ASSERT_EQ(StartLoadProgress("dir\\prog.elf"), 1);
    auto* dialog = static_cast<TLoadProgressDialog*>(LoadProgressDialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "prog.elf");
    UpdateLoadProgress(40);
    SendKey(dialog->findChild<TProgressBar*>(), Qt::Key_A, "a", Qt::NoModifier);
    EXPECT_EQ(TransferCancelFlag, 0) << "other keys are swallowed";
    SendKey(dialog->findChild<TProgressBar*>(), Qt::Key_Escape, "\x1b", Qt::NoModifier);
    EXPECT_EQ(TransferCancelFlag, 1);
    EXPECT_EQ(UpdateLoadProgress(50), 1);
    EndLoadProgress(1);
    EXPECT_EQ(LoadProgressDialog, nullptr);
    EXPECT_EQ(LoadProgressState, 0);
    EXPECT_EQ(TransferCancelFlag, 0);
}

// The dialogs as the application shows them, before a test puts its own
// answers in their place.
const FileLoadDialogHook kFileLoadDialog = TFileLoadVDDialog;

// The file dialog opens as at the start of a run: what an earlier opening
// left it with is forgotten.
void ForgetLoadDialog()
{
    OpenFileData& data = TestApplication().LoadDialogData;
    data.FileName[0] = 0;
    data.FilterIndex = 0;
    data.InitialDir.clear();
}

// The names the file dialog lists under its current filter, once its model
// has read the folder.
QStringList ListedNames(QFileDialog& dialog, const QString& folder)
{
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model)
        return {};
    // The model reads the folder in a thread of its own: a busy machine
    // takes longer, so the wait is bounded by time, not by turns.
    QStringList names;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
        PumpEvents();
        QModelIndex root = model->index(folder);
        if (model->canFetchMore(root))
            model->fetchMore(root);
        names.clear();
        for (int row = 0; row < model->rowCount(root); ++row)
            names << model->fileName(model->index(row, 0, root));
        if (names.size() >= 2)
            break;
    }
    names.sort();
    return names;
}

// File > Load offers the tool chain's filter first and all files after it;
// the patterns match in any case, and a program without an extension shows
// under all files.
TEST(LoadDialogTest, OffersTheProgramsThenAllFiles)
{
    TestFrame();
    TestTempFolder files("veldrin-load-filters");
    const std::filesystem::path& folder = files.Path();
    for (const char* name : {"A.OUT", "b.out", "c.txt", "dry"})
        std::fclose(std::fopen((folder / name).c_str(), "w"));
    char savedBase[sizeof BaseDirectory];
    std::memcpy(savedBase, BaseDirectory, sizeof savedBase);
    std::snprintf(BaseDirectory, sizeof BaseDirectory, "%s", folder.c_str());
    uint16_t savedToolchain = ToolchainKind;
    TFileLoadVDDialog = kFileLoadDialog;
    struct Case {
        uint16_t toolchain;
        const char* programs;
        QStringList programFiles;
    } cases[] = {{4, "実行ﾌｧｲﾙ (*.OUT)", {"A.OUT", "b.out"}}, {6, "実行ﾌｧｲﾙ (*.ELF *.OUT)", {"A.OUT", "b.out"}}};
    const QString all = QString::fromUtf8("全てのﾌｧｲﾙ (*)");
    const QString where = QString::fromStdString(folder.string());
    for (const Case& c : cases) {
        ToolchainKind = c.toolchain;
        ForgetLoadDialog();
        DialogAnswer answer([&](QDialog& shown) {
            auto& dialog = static_cast<QFileDialog&>(shown);
            EXPECT_EQ(dialog.nameFilters(), QStringList({QString::fromUtf8(c.programs), all}));
            EXPECT_EQ(dialog.selectedNameFilter(), QString::fromUtf8(c.programs));
            EXPECT_EQ(ListedNames(dialog, where), c.programFiles) << c.toolchain;
            dialog.selectNameFilter(all);
            EXPECT_EQ(ListedNames(dialog, where), QStringList({"A.OUT", "b.out", "c.txt", "dry"})) << c.toolchain;
            dialog.reject();
        });
        TestFrame().ProcessCommand(kCmLoadProgram);
    }
    ToolchainKind = savedToolchain;
    std::memcpy(BaseDirectory, savedBase, sizeof savedBase);
}

// While the debugger runs the dialog opens as it was left: the filter the
// user chose, the folder, and there the file last loaded.
TEST(LoadDialogTest, OpensAsItWasLeft)
{
    TestFrame();
    TFileLoadVDDialog = kFileLoadDialog;
    ForgetLoadDialog();
    TestTempFolder files("veldrin-load-left");
    const QString elsewhere = QString::fromStdString(files.Path().string());
    const QFileInfo program(QString::fromStdString(Fixture()));
    const QString all = QString::fromUtf8("全てのﾌｧｲﾙ (*)");
    struct Opening {
        const char* what;
        std::function<void(QFileDialog&)> leave;
        QString filter, folder, file;   // as the next opening shows them
    } openings[] = {
        {"cancelled elsewhere",
         [&](QFileDialog& dialog) {
             dialog.selectNameFilter(all);
             dialog.setDirectory(elsewhere);
             dialog.reject();
         },
         all, elsewhere, ""},
        {"a program loaded",
         [&](QFileDialog& dialog) {
             dialog.setDirectory(program.absolutePath());
             dialog.selectFile(program.fileName());
             static_cast<QDialog&>(dialog).accept();   // as its Open button
         },
         all, program.absolutePath(), program.absoluteFilePath()},
    };
    for (const Opening& o : openings) {
        DialogAnswer answer([&](QDialog& shown) { o.leave(static_cast<QFileDialog&>(shown)); });
        TestFrame().ProcessCommand(kCmLoadProgram);
        DialogAnswer look([&](QDialog& shown) {
            auto& dialog = static_cast<QFileDialog&>(shown);
            EXPECT_EQ(dialog.selectedNameFilter(), o.filter) << o.what;
            EXPECT_EQ(dialog.directory().absolutePath(), o.folder) << o.what;
            const QStringList selected = dialog.selectedFiles();
            EXPECT_EQ(!o.file.isEmpty() && selected.contains(o.file), !o.file.isEmpty()) << o.what;
            dialog.reject();
        });
        TestFrame().ProcessCommand(kCmLoadProgram);
    }
    ForgetLoadDialog();
}

// The test runs in a locale that names no language: Qt's own file dialog
// speaks the program's Japanese, as the rest of the frame does.
TEST(LoadDialogTest, TheFileDialogSpeaksJapanese)
{
    TestFrame();
    TFileLoadVDDialog = kFileLoadDialog;
    QStringList buttons;
    DialogAnswer answer([&](QDialog& dialog) {
        for (auto* button : dialog.findChildren<QPushButton*>())
            buttons << button->text();
        dialog.reject();
    });
    TestFrame().ProcessCommand(kCmLoadProgram);
    EXPECT_TRUE(buttons.contains(QString::fromUtf8("キャンセル"))) << buttons.join(", ").toStdString();
    EXPECT_FALSE(buttons.contains("Cancel"));
}

}   // namespace
