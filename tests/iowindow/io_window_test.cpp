// The I/O register window in the running frame on the simulated board,
// with the shipped definition file: the tree and its selection, the pane's
// lines and edits that reach the target, the commands of its menu, the
// separator, the help pop-up and the value entry.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMdiSubWindow>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/handover.h"
#include "iowindow/store/io_def_store.h"
#include "iowindow/window/io_input_dialog.h"
#include "iowindow/window/io_pane.h"
#include "iowindow/window/io_splitter.h"
#include "iowindow/window/io_window.h"
#include "iowindow/window/io_window_state.h"
#include "shell/cmdwindow.h"
#include "shell/combo_history.h"
#include "shell/command_ids.h"
#include "shell/frame.h"
#include "shell/message_boxes.h"
#include "shell/project_file.h"
#include "shell/sjis_text.h"
#include "shell/virtual_keys.h"
#include "shell/window_layout.h"
#include "io_entry_named.h"
#include "shell_test_main.h"
#include "target/cpu_settings.h"
#include "packed_field.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// The comma expression runs InstallIoWindow once, during static initialisation, before any test of
// this file runs.
const bool kInstalled = (InstallIoWindow(), true);

// The board addresses of DATA0 and DATA1, which the tests write and read through the port calls.
constexpr uint32_t kData0 = 0xAB000010, kData1 = 0xAB000014;

// The entry typed into the next value entry box, and whether it was taken.
struct EntryAnswer {
    std::string text;
    // When set, the box answers IDCANCEL without checking the text.
    bool cancel = false;
    // Record what the pane offered the box: its length limit and its starting text.
    int seenMaxLength = 0;
    std::string seenText;
    // Set when the pane's CheckEntry took the text (returned 0).
    bool accepted = false;
};
EntryAnswer NextEntry;

// Hooked in as TIOInfo::RunEntry. It answers IDOK only when the pane accepts NextEntry.text, so a
// refused text behaves like a cancelled box.
int AnswerEntry(TIOInfo& pane, int, int, int, const char* text, int maxLength)
{
    NextEntry.seenMaxLength = maxLength;
    NextEntry.seenText = text;
    if (NextEntry.cancel)
        return IDCANCEL;
    NextEntry.accepted = pane.CheckEntry(NextEntry.text.c_str()) == 0;
    return NextEntry.accepted ? IDOK : IDCANCEL;
}

// The item chosen in the next pop-up (0: none), and what it offered.
int NextPopupItem = 0;
std::vector<std::string> SeenPopup;
// Hooked in as TIOInfo::RunPopup. It keeps the offered item texts for checking and returns
// NextPopupItem, where 0 chooses nothing.
int AnswerPopup(TIOInfo&, const std::vector<QString>& items, const std::vector<int>&, const QPoint&)
{
    SeenPopup.clear();
    for (const QString& item : items)
        SeenPopup.push_back(item.toStdString());
    return NextPopupItem;
}

class IoWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestFrame();
        W = dynamic_cast<TIOWindow*>(DebugWindowTable[KindIo]);
        ASSERT_NE(W, nullptr);
        W->Restore();
        W->SubWindow()->resize(900, 420);
        PumpEvents();
        // Both boxes are answered by the functions above, so no test waits on a real dialog.
        TIOInfo::RunEntry = AnswerEntry;
        TIOInfo::RunPopup = AnswerPopup;
        NextEntry = {};
        NextPopupItem = 0;
        IOWindowOptions = 0;
        IoPaneActive = 0;
        // Reloads the shipped definitions from the build directory. DATA0 and DATA1 are zeroed so
        // each test starts from known register values.
        SetIoDefinitionDirectory(VELDRIN_BIN_DIR);
        W->CmReload();
        PortWriteWord(kData0, 0);
        PortWriteWord(kData1, 0);
    }
    void TearDown() override
    {
        // Unhooks both boxes and reloads, so the next test starts without this test's hooks or
        // selection.
        TIOInfo::RunEntry = nullptr;
        TIOInfo::RunPopup = nullptr;
        IoPaneActive = 0;
        IOWindowOptions = 0;
        W->CmReload();
    }

    std::string TreeLine(uint32_t line)
    {
        char text[kLineWorkSize];
        // kNoCursorRow asks for the text alone, not as the cursor's row, so reading a tree line
        // does not select its entry.
        W->GetLine(kNoCursorRow, line, text, sizeof text);
        return text;
    }
    // The cursor on the entry, and its row painted: the selection.
    void Select(const char* name)
    {
        Pane().SelectFromPane(EntryNamed(name), 1);
        PaintCursorRow();
    }
    void PaintCursorRow()
    {
        char text[kLineWorkSize];
        // Asking for the cursor's row the way painting does is what makes the pane select and show
        // that entry.
        W->GetLine(W->CursorRow, W->TopLine + W->CursorRow, text, sizeof text);
    }
    TIOInfo& Pane() { return *W->Pane; }
    std::string PaneRow(int row) { return Pane().RowText(row); }
    // The + 1 puts the point inside the cell rather than on its edge; with 8 × 16 pixel cells,
    // column 5 and row 5 give (41, 81).
    QPoint Cell(int col, int row) { return QPoint(col * Pane().CellWidth + 1, row * Pane().CellHeight + 1); }
    void Key(uint16_t key) { W->EvKeyDown(key, 1, 0); }
    void Mouse(QEvent::Type type, Qt::MouseButton button, int col, int row)
    {
        // A release carries no held buttons, while a press carries the one pressed.
        Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, Cell(col, row), Pane().mapToGlobal(Cell(col, row)), button, held, Qt::NoModifier);
        QApplication::sendEvent(&Pane(), &event);
    }
    void Press(int col, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        Mouse(QEvent::MouseButtonPress, button, col, row);
    }
    void Release(int col, int row) { Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, col, row); }
    std::string FieldRow(const char* name)
    {
        // Fields are listed below the pane's address, data and bit rows, so the search starts at
        // row 4. It gives an empty string when no row names the field.
        for (int r = 4; r < 40; ++r)
            if (PaneRow(r).find(name) != std::string::npos)
                return PaneRow(r);
        return {};
    }

    TIOWindow* W = nullptr;
};

TEST_F(IoWindow, ShowsTheTreeAndOpensGroupsByActivation)
{
    // The shipped file has two top-level groups, shown closed.
    EXPECT_EQ(W->TotalLines, 2u);
    EXPECT_EQ(TreeLine(0), " + board");
    EXPECT_EQ(TreeLine(1), " + forms");
    W->CursorRow = 0;
    // Activating board's line opens it: ID, a second member and the data group, so 2 + 3 = 5.
    W->ActivateRow(kActivateFromKeyboard, QPoint());
    EXPECT_EQ(W->TotalLines, 5u);
    EXPECT_EQ(TreeLine(0), " - board");
    EXPECT_EQ(TreeLine(1), "    *ID");
    EXPECT_EQ(TreeLine(3), "   + data");
    // A register's line changes nothing.
    W->CursorRow = 1;
    W->ActivateRow(kActivateFromKeyboard, QPoint());
    EXPECT_EQ(W->TotalLines, 5u);
}

TEST_F(IoWindow, DecodesTheSelectedRegisterReadFromTheBoard)
{
    Select("ID");
    EXPECT_EQ(IoPaneMode, IoPaneShows::Entry);
    EXPECT_THAT(PaneRow(1), StartsWith(" Address : AB000000"));
    // The word 0x41200036 is decoded field by field: its high half 0x4120 shows as Board, and its
    // low byte 0x36 = 54 shows as the CPU code.
    EXPECT_THAT(PaneRow(2), StartsWith(" Data    : 41200036   WR  RD   Bit : 0100 0001 0010 0000 0000 0000 0011 0110"));
    EXPECT_THAT(PaneRow(0), HasSubstr("RRRR RRRR RRRR RRRR RRRR RRRR RRRR RRRR"));
    EXPECT_THAT(PaneRow(1), HasSubstr("---- ---- ---- ---- ---- ---- ---- ----"));
    EXPECT_THAT(FieldRow("Board"), HasSubstr(": 4120"));
    EXPECT_THAT(FieldRow("CPU code"), HasSubstr(": 54"));
}

TEST_F(IoWindow, ReadsTheSelectedRegisterOncePerSelectionAndAgainAfterAStop)
{
    PortWriteWord(kData1, 0x11);
    Select("DATA1");
    EXPECT_THAT(PaneRow(2), HasSubstr("00000011"));
    PortWriteWord(kData1, 0x22);
    PaintCursorRow();
    EXPECT_THAT(PaneRow(2), HasSubstr("00000011")) << "the same selection is not read again";
    // Only a stop makes the same selection read the register again.
    W->RefreshAfterStop();
    EXPECT_THAT(PaneRow(2), HasSubstr("00000022"));
    // An edit not yet written survives the refresh.
    Pane().ModifiedFlag = 1;
    PortWriteWord(kData1, 0x33);
    W->RefreshAfterStop();
    EXPECT_THAT(PaneRow(2), HasSubstr("00000022"));
}

TEST_F(IoWindow, EditsDataZeroAndWritesItWithTheWriteButton)
{
    Select("DATA0");
    // Tab gives the keyboard to the pane, and the right arrow then steps the current field's
    // value.
    Key(VK_TAB);
    EXPECT_EQ(IoPaneActive, 1);
    Key(VK_RIGHT);   // Enable: OFF -> ON
    EXPECT_EQ(Pane().ModifiedFlag, 1);
    EXPECT_EQ(Pane().CellAttribute(11, 2), IoCellAttr::Highlight) << "the changed data stands out";
    EXPECT_EQ(PortReadWord(kData0), 0u) << "nothing is written before WR";
    // "WR" pressed and released on it.
    Press(22, 2);
    EXPECT_EQ(Pane().WriteButtonState, 1);
    Release(23, 2);
    EXPECT_EQ(PortReadWord(kData0), 1u);
    EXPECT_EQ(Pane().ModifiedFlag, 0);
    // The command window's D shows what the pane wrote.
    TypeText(CommandWindow, "D AB000010\r");
    // The command window needs a few ticks to run the D command and paint its output before the
    // screen is searched.
    for (int i = 0; i < 6; ++i)
        RunTick();
    bool shown = false;
    for (int row = 0; row < 160 && !shown; ++row)
        shown = ScreenRowText(row).find("AB000010  00 00 00 01") != std::string::npos;
    EXPECT_TRUE(shown);
}

TEST_F(IoWindow, ReleasingTheReadButtonElsewhereReadsNothing)
{
    Select("DATA3");
    // DATA3 is not read on selection, so its data and fields show question marks until RD is used.
    EXPECT_THAT(PaneRow(2), HasSubstr("Data    : ????????"));
    EXPECT_THAT(FieldRow("Nibble"), HasSubstr("???"));
    PortWriteWord(0xAB00001C, 0xF);
    Press(26, 2);
    // A press on RD whose release lands on another cell does not read.
    Release(5, 6);
    EXPECT_THAT(PaneRow(2), HasSubstr("????????"));
    Press(26, 2);
    Release(27, 2);
    EXPECT_THAT(PaneRow(2), HasSubstr("0000000F"));
    EXPECT_THAT(FieldRow("Nibble"), HasSubstr("\x91\x53\x95\x94"));   // 全部
    PortWriteWord(0xAB00001C, 0);
}

TEST_F(IoWindow, ShowsAValueNoNameMatchesAsForbidden)
{
    // Mode lies in bits 1-2, so 0x6 gives 0x6 >> 1 = 3, a value with no name in the definition.
    PortWriteWord(kData0, 0x6);   // Mode 3
    Select("DATA0");
    EXPECT_THAT(FieldRow("Mode"), HasSubstr("RFU/\x90\xdd\x92\xe8\x8b\xd6\x8e\x7e"));
}

TEST_F(IoWindow, EntersAFieldValueThroughItsEntryFormat)
{
    Select("DATA0");
    IoSelectedEntry.firstStr = 3;   // Step (x16): [D:4-7] on bits 16-19
    Key(VK_TAB);
    NextPopupItem = 1;
    NextEntry.text = "8";
    Key(VK_RIGHT);
    // The field takes decimal bits 4-7, and 8 sets bit 3 only, so CheckEntry refuses it.
    EXPECT_FALSE(NextEntry.accepted) << "8 has a bit below bit 4";
    NextEntry.text = "48";
    Key(VK_RIGHT);
    EXPECT_TRUE(NextEntry.accepted);
    // 48 is 0x30: its bits 4-7 give 3, which is placed at bit 16, so the stored value is 0x30000.
    EXPECT_EQ(Packed(IoSelectedEntry.defaultValue), 3u << 16);
    EXPECT_THAT(FieldRow("Step"), HasSubstr(": 3"));
    // The box takes the field's widest value, not only the one shown ("240").
    EXPECT_EQ(NextEntry.seenMaxLength, 4);
}

TEST_F(IoWindow, ChoosesANamedValueFromTheFlagsPopup)
{
    Select("DATA0");
    IoSelectedEntry.firstStr = 1;   // Mode: bits 1-2
    Key(VK_TAB);
    // The pop-up lists the field's three named values; item 3 chooses value 2, which stored at bit
    // 1 is 4.
    NextPopupItem = 3;   // the third named value, 2 "連続"
    Key(VK_RIGHT);
    ASSERT_EQ(SeenPopup.size(), 3u);
    EXPECT_EQ(Packed(IoSelectedEntry.defaultValue), 2u << 1);
    EXPECT_EQ(Pane().ModifiedFlag, 1);
    // A field spanning all 32 bits gets a full mask.
    EXPECT_EQ(Packed(IoEntrySpecOf("H:0-31").mask), 0xFFFFFFFFu) << "a field of all 32 bits";
}

TEST_F(IoWindow, CancelledAddressEntryKeepsTheEdit)
{
    Select("DATA1");
    Key(VK_TAB);
    Key(VK_RIGHT);
    NextPopupItem = 1;
    NextEntry.text = "12345678";
    Key(VK_RIGHT);
    // The typed 12345678 is now an unwritten edit of DATA1.
    ASSERT_EQ(Pane().ModifiedFlag, 1);
    NextEntry.cancel = true;
    NextPopupItem = 4;   // the pane's pop-up: change the address
    // A right-click on the pane opens its pop-up, where item 4 changes the register's address.
    Press(5, 5, Qt::RightButton);
    // Cancelling the address box keeps both the edit and the edited value.
    EXPECT_EQ(Pane().ModifiedFlag, 1);
    EXPECT_EQ(Packed(IoSelectedEntry.defaultValue), 0x12345678u);
    EXPECT_EQ(NextEntry.seenMaxLength, 9);
}

TEST_F(IoWindow, ARegisterThatCannotBeReadKeepsItsValueAndSaysSo)
{
    PortWriteWord(kData1, 0x5A);
    Select("DATA1");
    NextEntry.text = "B0000000";
    NextPopupItem = 4;
    // Moving the register to B0000000 makes the read fail.
    Press(5, 5, Qt::RightButton);
    // The failed read leaves an error code pending; it is cleared here so that it reaches no later
    // test.
    PendingErrorCode = 0;
    EXPECT_TRUE(IoSelectedEntry.kind & kIoKindUnreadable);
    // The register keeps the value last read and marks it as unreadable.
    EXPECT_THAT(PaneRow(2), HasSubstr("0000005A"));
    char unreadable[64];
    std::snprintf(unreadable, sizeof unreadable, "%s", "\x93\xc7\x82\xdd\x8f\x6f\x82\xb9\x82\xdc\x82\xb9\x82\xf1");
    EXPECT_THAT(PaneRow(2), HasSubstr(unreadable));
    // Lets the engine finish the work the failed read left before the next test starts.
    SettleEngine();
}

TEST_F(IoWindow, WalksUpToTheGroupAndDownToAMember)
{
    Select("DATA2");
    Key(VK_TAB);
    // Esc from an entry shows its group in the pane, with the cursor on the row of the member it
    // came from.
    Key(VK_ESCAPE);
    PaintCursorRow();
    EXPECT_EQ(IoPaneMode, IoPaneShows::Group);
    EXPECT_EQ(IoPaneCursor, 3) << "the cursor on the member it came from";
    EXPECT_THAT(PaneRow(3), HasSubstr("DATA2"));
    Key(VK_DOWN);
    // Down then Return selects the next member, DATA3, and shows it as an entry.
    Key(VK_RETURN);
    PaintCursorRow();
    EXPECT_EQ(IoSelectedEntryNo, EntryNamed("DATA3"));
    EXPECT_EQ(IoPaneMode, IoPaneShows::Entry);
    // From a top-level group, Esc gives the keyboard back to the tree.
    Select("board");
    Key(VK_ESCAPE);
    EXPECT_EQ(IoPaneActive, 0);
}

// The find walks the entries, so that it finds those inside closed groups,
// opens their groups and puts the cursor on the hit.
TEST_F(IoWindow, FindOpensTheGroupsAroundAHitAndSelectsIt)
{
    // FindHistory is created if it does not exist yet and saved, so the test can put it back as it
    // was at the end.
    if (!FindHistory)
        FindHistory = new TComboBoxData;
    const TComboBoxData history = *FindHistory;
    ASSERT_EQ(W->TotalLines, 2u);
    W->TopLine = 0;
    W->CursorRow = 0;
    // FindFlags 1 searches downward and 0 upward, as the second search below shows.
    W->FindFlags = 1;
    FindHistory->Selection = "DATA2";
    W->CmFindNext();
    EXPECT_EQ(TreeLine(0), " - board");
    EXPECT_EQ(TreeLine(W->TopLine + W->CursorRow), "       DATA2");
    // Board's five lines plus DATA0 to DATA3 in the opened data group make 9.
    EXPECT_EQ(W->TotalLines, 9u);
    PaintCursorRow();
    EXPECT_EQ(IoSelectedEntryNo, EntryNamed("DATA2"));
    EXPECT_EQ(IoPaneMode, IoPaneShows::Entry);
    // Find next moves on to the next entry that holds the text, upward too.
    FindHistory->Selection = "DATA";
    W->CmFindNext();
    EXPECT_EQ(TreeLine(W->TopLine + W->CursorRow), "       DATA3");
    W->FindFlags = 0;
    W->CmFindNext();
    EXPECT_EQ(TreeLine(W->TopLine + W->CursorRow), "       DATA2");
    // Nothing lies above the first entry.
    W->TopLine = 0;
    W->CursorRow = 0;
    FindHistory->Selection = "board";
    W->CmFindNext();
    // Searching upward from the first line finds nothing and leaves the cursor there.
    EXPECT_EQ(W->TopLine + W->CursorRow, 0u);
    *FindHistory = history;
}

TEST_F(IoWindow, NamesTitlesAndHelpCommands)
{
    // An Enable event asks Find for the command's state: by default the names command is checked.
    CommandEvent names{kCmIoFirst, CommandEvent::Enable};
    W->Find(names);
    EXPECT_TRUE(names.Checked);
    W->CmShowTitles();
    EXPECT_THAT(TreeLine(0), HasSubstr("\x83\x7b\x81\x5b\x83\x68I/O"));   // ボードI/O
    CommandEvent titles{kCmIoFirst + 1, CommandEvent::Enable};
    W->Find(titles);
    EXPECT_TRUE(titles.Checked);
    W->CmShowNames();
    EXPECT_EQ(TreeLine(0), " + board");

    Select("DATA1");
    CommandEvent help{kCmIoFirst + 2, CommandEvent::Enable};
    W->Find(help);
    // Help is enabled only for an entry that has help text.
    EXPECT_FALSE(help.Enabled) << "DATA1 has no help";
    Select("DATA0");
    help.Enabled = true;
    W->Find(help);
    EXPECT_TRUE(help.Enabled);
    W->CmShowHelp();
    EXPECT_TRUE(W->HelpPopup->isVisible());
    EXPECT_EQ(W->HelpPopup->Lines().size(), 2u);
    W->HelpPopup->close();
    EXPECT_FALSE(W->HelpPopup->isVisible());
    // Closing the help pop-up resets its scroll offset to 0.
    EXPECT_EQ(W->HelpPopup->HelpOffset, 0u);
}

// The group's member listing in the pane switches with the tree, the
// selection staying where it is.
TEST_F(IoWindow, ThePaneListsTitlesOnceTheTreeShowsThem)
{
    const std::string title = QStringToSjis(QString::fromUtf8("識別レジスタ")).toStdString();
    Select("board");
    ASSERT_EQ(IoPaneMode, IoPaneShows::Group);
    EXPECT_THAT(PaneRow(1), HasSubstr("ID"));
    // An Execute event through Find runs the command, and the pane relists the group's members
    // with their titles.
    CommandEvent titles{kCmIoFirst + 1, CommandEvent::Execute};
    W->Find(titles);
    EXPECT_THAT(PaneRow(1), HasSubstr(title));
    CommandEvent names{kCmIoFirst, CommandEvent::Execute};
    W->Find(names);
    EXPECT_THAT(PaneRow(1), Not(HasSubstr(title)));
}

TEST_F(IoWindow, ReloadOpensTheSavedEntryAndStartsTheSelectionAfresh)
{
    PortWriteWord(0xAB000018, 0x5A000000);
    Select("DATA0");
    W->CmShowHelp();
    // IOWindowOptions names the entry that the reload opens and shows.
    IOWindowOptions = EntryNamed("DATA2");
    Pane().ModifiedFlag = 1;
    IoSelectedEntryNo = EntryNamed("DATA2");
    // The pending edit and the 0xBAD value must not survive the reload.
    IoSelectedEntry.defaultValue = 0xBAD;
    W->CmReload();
    EXPECT_EQ(W->TotalLines, 9u);
    // DATA2 is the seventh of the nine lines, so TopLine 6 puts it on the first row.
    EXPECT_EQ(W->TopLine + 1, 7u) << "DATA2 on the first row";
    EXPECT_EQ(W->HelpPopup->HelpOffset, 0u);
    EXPECT_FALSE(W->HelpPopup->isVisible());
    PaintCursorRow();
    EXPECT_EQ(IoSelectedEntryNo, EntryNamed("DATA2"));
    EXPECT_EQ(Packed(IoSelectedEntry.defaultValue), 0x5Au) << "selected afresh and read";
    EXPECT_EQ(Pane().ModifiedFlag, 0);
    PortWriteWord(0xAB000018, 0);
}

TEST_F(IoWindow, DragsTheSeparatorWithinItsLimits)
{
    TIOSeparater& s = *W->Separator;
    uint16_t before = IOSplitterPosition;
    s.EvLButtonDown(QPoint(1, 1));
    s.EvLButtonUp();
    // Pressing and releasing without moving leaves the position unchanged.
    EXPECT_EQ(IOSplitterPosition, before) << "a click moves nothing";
    s.EvLButtonDown(QPoint(1, 1));
    s.EvMouseMove(QPoint(-5000, 1));
    s.EvLButtonUp();
    // A drag far to the left stops at DragMinX, and the pane then starts one separator width to
    // the right of the position.
    EXPECT_EQ(IOSplitterPosition, s.DragMinX);
    EXPECT_EQ(W->Pane->x(), static_cast<int>(IOSplitterPosition + W->SeparatorWidth));
    s.EvLButtonDown(QPoint(1, 1));
    s.EvMouseMove(QPoint(5000, 1));
    s.EvLButtonUp();
    EXPECT_EQ(IOSplitterPosition, s.DragMaxX);
    // A drag whose capture goes elsewhere ends where it was.
    s.EvLButtonDown(QPoint(1, 1));
    s.EvMouseMove(QPoint(-40, 1));
    // CancelDrag ends the drag and leaves the separator at the position it had before the drag.
    s.CancelDrag();
    EXPECT_EQ(s.Dragging, 0u);
    EXPECT_EQ(IOSplitterPosition, s.DragMaxX);
    s.EvLButtonDown(QPoint(1, 1));
    // The last drag moves by before − x, putting the separator back where the test found it.
    s.EvMouseMove(QPoint(before - s.x(), 1));
    s.EvLButtonUp();
}

TEST_F(IoWindow, CopiesThePaneAsText)
{
    PortWriteWord(kData0, 1);
    Select("DATA0");
    Pane().CmPageCopy();
    // The clipboard text is turned back into Shift JIS so it can be compared byte by byte.
    std::string copy = QStringToSjis(QApplication::clipboard()->text()).toStdString();
    std::size_t width = Pane().ContentWidth;
    ASSERT_GE(copy.size(), width + 2);
    EXPECT_EQ(copy.substr(width, 2), "\r\n");
    // Each copied row is ContentWidth characters followed by CR LF, so the size is a whole number
    // of width + 2 blocks.
    EXPECT_EQ(copy.size() % (width + 2), 0u);
    EXPECT_THAT(copy, HasSubstr(" OFF _ON"));
}

TEST_F(IoWindow, TheEntryBoxLimitsWhatCanBeTyped)
{
    Select("DATA1");
    IOinputDialog box(&Pane(), 11, 1, 9, "AB000014", 9);
    // The edit holds at most 8 characters, and a longer text set into it is cut to 8.
    EXPECT_EQ(box.EntryEdit->maxLength(), 8);
    box.EntryEdit->setText("123456789");
    EXPECT_EQ(box.EntryEdit->text().size(), 8);
    Pane().EntrySpec = {16, 0, 0xFF};
    box.EntryEdit->setText("1FF");
    box.CmOk();
    EXPECT_NE(box.result(), QDialog::Accepted) << "more than the mask: the box stays";
    box.EntryEdit->setText("7F");
    box.CmOk();
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_EQ(Pane().EntryResult, 0x7Fu);
}

// Keys typed at the open box go where the window system sends them: into its
// edit, with no click first.
TEST_F(IoWindow, TheEntryBoxOpensWithTheKeyboardInItsEdit)
{
    Select("DATA1");
    Pane().EntrySpec = {16, 0, 0xFF};
    IOinputDialog box(&Pane(), 11, 1, 9, "AB000014", 9);
    // A zero-delay timer fires only once Execute's event loop is running. The reject is a
    // fallback, so Execute returns even if the keys do not close the box.
    QTimer::singleShot(0, &box, [&box] {
        for (int key : {int{Qt::Key_7}, int{Qt::Key_F}}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(key)));
            QApplication::sendEvent(box.windowHandle(), &press);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box.windowHandle(), &enter);
        if (box.isVisible())
            box.reject();
    });
    EXPECT_EQ(box.Execute(), IDOK);
    EXPECT_EQ(box.EntryEdit->text(), "7F");
    EXPECT_EQ(Pane().EntryResult, 0x7Fu);
}

TEST_F(IoWindow, ThePaneTakesTheWindowsNewFont)
{
    Select("ID");
    LogFont font = LayoutFont(*W->Layout);
    const int before = Pane().CellHeight;
    LogFont larger = font;
    // A negative height is a character height, so doubling it gives a larger font; a positive one
    // is replaced by -32.
    larger.lfHeight = font.lfHeight < 0 ? font.lfHeight * 2 : -32;
    W->SetFont(larger);
    EXPECT_GT(Pane().CellHeight, before);
    // Going back to the old font brings back the old cell height.
    W->SetFont(font);
    EXPECT_EQ(Pane().CellHeight, before);
}

TEST_F(IoWindow, StandsBesideTheCodeWindow)
{
    auto& frame = TestFrame();
    W->SubWindow()->setGeometry(380, 0, 760, 340);
    Select("DATA0");
    Key(VK_TAB);
    W->setFocus();
    // SettledPicture takes the frame's picture under that name; this test checks only that the
    // picture is not empty.
    QImage picture = SettledPicture(frame, "io_window.png");
    EXPECT_FALSE(picture.isNull());
}

}   // namespace
