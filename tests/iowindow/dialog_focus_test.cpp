// Every dialog the program opens, from the command, key or window that opens
// it, has the keyboard in its first field at once, an edit's text selected,
// so that what is typed lands there and replaces it. The I/O window's value
// box, a popup that no activation reaches, is one of them: the program's
// whole set of windows is here, the I/O window too.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "iowindow/store/io_def_store.h"
#include "iowindow/window/io_pane.h"
#include "iowindow/window/io_window.h"
#include "program/symbols.h"
#include "shell/cmdwindow.h"
#include "shell/command_ids.h"
#include "shell/frame.h"
#include "shell/load_program_file.h"
#include "shell/mainwindow.h"
#include "shell/subwindow.h"
#include "shell/vdwindow.h"
#include "io_entry_named.h"
#include "shell_test_main.h"
#include "target/registers.h"
#include "target/run_control.h"

namespace {

const bool kInstalled = (InstallIoWindow(), true);

// Where the keyboard is in a dialog: the control with the focus, by its
// object name (its class when it has none), and whether an edit's text is
// all selected.
struct Seen {
    std::string field = "(none)";
    bool textSelected = false;
};

// A window manager activates the dialog a moment after it shows.
Seen FocusIn(QDialog& dialog)
{
    QWidget* focus = nullptr;
    QElapsedTimer waited;
    waited.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        focus = QApplication::focusWidget();
    } while ((focus == nullptr || focus->window() != &dialog) && waited.elapsed() < 1000);
    if (focus == nullptr || focus->window() != &dialog)
        return {};
    const QString name = focus->objectName();
    auto* edit = qobject_cast<QLineEdit*>(focus);
    if (auto* combo = qobject_cast<QComboBox*>(focus))
        edit = combo->lineEdit();
    return {(name.isEmpty() ? QString(focus->metaObject()->className()) : name).toStdString(),
            edit == nullptr || edit->selectedText() == edit->text()};
}

void Settle()
{
    for (int i = 0; i < 6; ++i)
        RunTick();
}

// The window active, as the window bar makes it (which would minimise it
// were it active already).
void Activate(uint16_t kind)
{
    if (!DebugWindowTable[kind]->IsActive())
        ActivateWindowKind(kind);
    PumpEvents();
}

// The command as the window's menu or key gives it, with the window active.
std::function<void()> Command(uint16_t kind, uint16_t id)
{
    return [kind, id] {
        Activate(kind);
        TestFrame().ProcessCommand(id);
        Settle();
    };
}

void SelectLine(uint16_t kind, uint16_t line)
{
    auto* list = dynamic_cast<TSubWindow*>(DebugWindowTable[kind]);
    ASSERT_NE(list, nullptr) << kind;
    TSubWindow& window = *list;
    window.TopLine = line < window.Rows ? 0 : line;
    window.CursorRow = static_cast<uint16_t>(line - window.TopLine);
    window.PaintedCursorRow = static_cast<uint16_t>(window.CursorRow + 1);
    char text[kLineWorkSize];
    window.GetLine(window.CursorRow, line, text, sizeof text);
}

// An inspect window on an array, which closes once another window is
// activated, with its second line selected.
void InspectAnArray()
{
    CommandWindow->BringToTop();
    PumpEvents();
    TypeText(CommandWindow, "INS Version\r");
    Settle();
    SelectLine(KindInspect, 1);
}

// A command of that inspect window.
std::function<void()> InspectCommand(uint16_t id)
{
    return [id] {
        InspectAnArray();
        Command(KindInspect, id)();
    };
}

// The I/O pane's pop-up on a register: its change-data item.
void ChangeIoData()
{
    constexpr int kChangeData = 5;
    Activate(KindIo);
    TIOInfo& pane = *static_cast<TIOWindow*>(DebugWindowTable[KindIo])->Pane;
    pane.SelectFromPane(EntryNamed("DATA1"), 1);
    TIOInfo::RunPopup = [](TIOInfo&, const std::vector<QString>&, const std::vector<int>&, const QPoint&) {
        return kChangeData;
    };
    const QPoint cell(5 * pane.CellWidth + 1, 5 * pane.CellHeight + 1);
    QMouseEvent press(QEvent::MouseButtonPress, cell, pane.mapToGlobal(cell), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&pane, &press);
    TIOInfo::RunPopup = nullptr;
}

// The sample stopped in Proc1, so that its trace, its data and its names
// are there to open every dialog on, and the I/O window's definitions; the
// target's start and the hidden trace history come back afterwards.
class DialogFocusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestFrame();
        startPc_ = GetTargetPc();
        ASSERT_TRUE(LoadProgramFile(VELDRIN_DEMO_DIR "/dry", false));
        TypeText(CommandWindow, "BP Proc1\rG\r");
        uint32_t proc1 = 0;
        ASSERT_TRUE(GetSymbolAddress("Proc1", &proc1));
        for (int i = 0; i < 50 && ((RunState & kRunRunning) || GetTargetPc() != proc1); ++i)
            RunTick();
        ASSERT_EQ(GetTargetPc(), proc1);
        SetIoDefinitionDirectory(VELDRIN_BIN_DIR);
        static_cast<TIOWindow*>(DebugWindowTable[KindIo])->CmReload();
    }
    void TearDown() override
    {
        TVDWindow& history = *DebugWindowTable[KindHistory];
        history.Minimize();
        history.Hide();
        char line[32];
        std::snprintf(line, sizeof line, "BC *\r_PC=%08X\r", startPc_);
        TypeText(CommandWindow, line);
        Settle();
    }

    GccToolchainScope gcc_;
    uint32_t startPc_ = 0;
};

TEST_F(DialogFocusTest, EveryDialogOpensWithTheKeyboardInItsFirstField)
{
    struct Case {
        const char* dialog;
        const char* field;   // where the keyboard must be
        std::function<void()> open;
    } cases[] = {
        {"inspect range", "combo100", InspectCommand(kCmInspectFirst + 1)},
        {"inspect change", "combo100", InspectCommand(kCmInspectFirst + 2)},
        {"load", "fileNameEdit", Command(KindCommand, kCmLoadProgram)},
        {"module list", "list100", Command(KindCode, kCmModule)},
        {"line number", "edit101", Command(KindCode, kCmLineNumber)},
        {"code find", "combo100", Command(KindCode, kCmFind)},
        {"code inspect", "combo101", Command(KindCode, kCmInspect)},
        {"find", "combo100", Command(KindMemory, kCmFind)},
        {"memo find", "combo100", Command(KindMemo, kCmFind)},
        {"memory address", "combo100", Command(KindMemory, kCmMemoryFirst + 9)},
        {"memory data", "combo102", Command(KindMemory, kCmMemoryFirst + 10)},
        {"register value", "edit135",
         [] {
             SelectLine(KindRegister, 1);
             Command(KindRegister, kCmRegisterFirst)();
         }},
        {"TLB entry", "edit100",
         [] {
             constexpr uint16_t kFirstTlbEntry = 36;
             Command(KindRegister, kCmTlb)();
             SelectLine(KindRegister, kFirstTlbEntry);
             Command(KindRegister, kCmRegisterFirst)();
             Command(KindRegister, kCmTlb)();
         }},
        {"watch", "combo101", Command(KindWatch, kCmWatchFirst + 2)},
        {"breakpoint", "combo100", Command(KindBreak, kCmBreakAdd)},
        {"hardware break", "list107", Command(KindBreak, kCmHardwareBreak)},
        {"trace frame", "edit100", Command(KindHistory, kCmTraceFirst + 1)},
        {"command history", "list100", Command(KindCommand, kCmCommandHistory)},
        {"symbol extension", "list100",
         [] {
             TypeText(CommandWindow, "Pro");
             Command(KindCommand, kCmSymbolExtension)();
             TypeText(CommandWindow, "\b\b\b");
         }},
        {"window colours", "list103", Command(KindCommand, kCmWindowColours)},
        {"display font", "faceList", Command(KindCommand, kCmDisplayFont)},
        {"options", "check105", Command(KindCommand, kCmOptionSettings)},
        {"tool bar", "list101", Command(KindCommand, kCmToolBarSettings)},
        {"emulation ROM", "combo120", Command(KindCommand, kCmEmulationRom)},
        {"CPU environment", "check111", Command(KindCommand, kCmCpuEnvironment)},
        {"cache flush", "edit101", Command(KindCommand, kCmCacheFlush)},
        {"about", "ok", Command(KindCommand, kCmAbout)},
        {"I/O value", "QLineEdit", ChangeIoData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        int dialogs = 0;
        Seen seen;
        {
            DialogAnswer answer([&dialogs, &seen](QDialog& dialog) {
                if (dialogs++ == 0)
                    seen = FocusIn(dialog);
                dialog.reject();
            });
            c.open();
        }
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(seen.field, c.field);
        EXPECT_TRUE(seen.textSelected);
    }
}

}   // namespace
