// The memo window: its text kept in Memo.VD between runs (Shift-JIS, CR LF),
// a failed save asked about before the debugger ends, the WordStar cursor
// keys, the bounded find text and the click that a program load blocks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QMouseEvent>
#include <QTextBlock>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "program/load_command.h"
#include "shell/combo_history.h"
#include "shell/dialog_base.h"
#include "shell/frame.h"
#include "shell/memo_window.h"
#include "shell/message_boxes.h"
#include "shell/sjis_text.h"
#include "shell_test_main.h"
#include "target/emulator_calls.h"

namespace {

constexpr const char* kMemoFile = "Memo.VD";

TMemoWindow& Memo()
{
    TestFrame();
    auto* memo = dynamic_cast<TMemoWindow*>(DebugWindowTable[KindMemo]);
    EXPECT_NE(memo, nullptr);
    return *memo;
}

std::string FileBytes(const char* name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const char* name, const std::string& bytes)
{
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

// The memo with its text, caret at (line, column), nothing selected.
TEditMemo& MemoWith(const QString& text, int line, int column)
{
    TEditMemo& editor = *Memo().Editor;
    editor.setPlainText(text);
    QTextCursor cursor(editor.document()->findBlockByNumber(line));
    cursor.setPosition(cursor.block().position() + column);
    editor.setTextCursor(cursor);
    return editor;
}

// The window that was active comes back (a dialog over the memo, a click
// in it, change the activation).
class MemoWindowTest : public ::testing::Test {
protected:
    void SetUp() override { Active = TestFrame().GetClientWindow()->activeSubWindow(); }
    void TearDown() override { TestFrame().GetClientWindow()->setActiveSubWindow(Active); }
    QMdiSubWindow* Active = nullptr;
};

struct Caret {
    int line, column;
    bool operator==(const Caret&) const = default;
};

Caret CaretOf(const TEditMemo& editor)
{
    QTextCursor cursor = editor.textCursor();
    return {cursor.blockNumber(), cursor.positionInBlock()};
}

void CtrlKey(QWidget* editor, int letter)
{
    SendKey(editor, letter, QString(QChar(letter - Qt::Key_A + 1)), Qt::ControlModifier);
}

TEST_F(MemoWindowTest, WordStarKeysMoveTheCaretOverLineEnds)
{
    const QString text = "first line\nab\nthird line here";
    struct Case {
        const char* name;
        Caret from;
        int letter;
        Caret to;
    } cases[] = {
        {"Ctrl+D at a line end goes to the next line's start", {0, 10}, Qt::Key_D, {1, 0}},
        {"Ctrl+S at a line start goes to the previous line's end", {1, 0}, Qt::Key_S, {0, 10}},
        {"Ctrl+D inside a line", {0, 3}, Qt::Key_D, {0, 4}},
        {"Ctrl+X keeps the column as far as the line goes", {0, 8}, Qt::Key_X, {1, 2}},
        {"Ctrl+E keeps the column", {2, 5}, Qt::Key_E, {1, 2}},
        {"Ctrl+E on the first line stays", {0, 4}, Qt::Key_E, {0, 4}},
        {"Ctrl+X on the last line stays", {2, 4}, Qt::Key_X, {2, 4}},
        {"Ctrl+C goes at most to the last line", {0, 4}, Qt::Key_C, {2, 4}},
        {"Ctrl+R goes at most to the first line", {2, 4}, Qt::Key_R, {0, 4}},
    };
    for (const Case& c : cases) {
        TEditMemo& editor = MemoWith(text, c.from.line, c.from.column);
        CtrlKey(&editor, c.letter);
        EXPECT_EQ(CaretOf(editor), c.to) << c.name;
        EXPECT_FALSE(editor.textCursor().hasSelection()) << c.name;
        EXPECT_EQ(editor.toPlainText(), text) << c.name;   // no cut, no copy: the keys only move
    }
}

TEST_F(MemoWindowTest, PageKeysMoveByTheVisibleRowsLessOne)
{
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QString("line %1\n").arg(i);
    TEditMemo& editor = MemoWith(text, 0, 0);
    int rows = editor.viewport()->height() / editor.fontMetrics().lineSpacing();
    ASSERT_GE(rows, 3);
    CtrlKey(&editor, Qt::Key_C);
    EXPECT_EQ(CaretOf(editor).line, rows - 1);
    CtrlKey(&editor, Qt::Key_R);
    EXPECT_EQ(CaretOf(editor).line, 0);
}

TEST_F(MemoWindowTest, CtrlDelClearsTheWholeTextAsAnEdit)
{
    TEditMemo& editor = MemoWith("some notes\nmore", 0, 2);
    editor.document()->setModified(false);
    SendKey(&editor, Qt::Key_Delete, QString(), Qt::ControlModifier);
    EXPECT_TRUE(editor.toPlainText().isEmpty());
    EXPECT_TRUE(editor.IsModified());   // so that the exit saves the empty memo
}

// The find text holds 29 bytes: a longer history entry is cut, a
// double-byte character kept whole, and the cut text is still found.
TEST_F(MemoWindowTest, FindNextCutsALongHistoryTextToTheSearchBuffer)
{
    TestFrame();
    if (!FindHistory)
        FindHistory = new TComboBoxData;
    const TComboBoxData history = *FindHistory;
    std::string longText = "abcdefghijklmnopqrstuvwxyz01" + QStringToSjis("漢字").toStdString() + "tail";
    FindHistory->Selection = longText;
    TEditMemo& editor = MemoWith(SjisToQString(longText.c_str()), 0, 0);
    editor.SearchFlags = TEditMemo::kSearchForward | TEditMemo::kSearchMatchCase;
    CtrlKey(&editor, Qt::Key_L);
    std::string expected = "abcdefghijklmnopqrstuvwxyz01";   // the first 漢 would end at byte 30
    EXPECT_EQ(std::string(editor.SearchText), expected);
    EXPECT_EQ(editor.textCursor().selectedText(), SjisToQString(expected.c_str()));
    *FindHistory = history;
}

TEST_F(MemoWindowTest, FindDialogSearchesInTheChosenDirection)
{
    TestFrame();
    if (!FindHistory)
        FindHistory = new TComboBoxData;
    const TComboBoxData history = *FindHistory;
    TEditMemo& editor = MemoWith("one two one two", 0, 15);
    DialogAnswer answer([](QDialog& dialog) {
        dialog.findChild<QComboBox*>("combo100")->setEditText("two");
        dialog.findChild<QRadioButton*>("radio102")->setChecked(true);   // upward
        PressDialogButton(dialog, "ok");
    });
    SendKey(&editor, Qt::Key_F4, QString(), Qt::NoModifier);
    EXPECT_EQ(std::string(editor.SearchText), "two");
    EXPECT_FALSE(editor.SearchFlags & TEditMemo::kSearchForward);
    EXPECT_EQ(editor.textCursor().selectionStart(), 12);
    CtrlKey(&editor, Qt::Key_L);   // the history's text, upward again
    EXPECT_EQ(editor.textCursor().selectionStart(), 4);
    editor.SearchFlags |= TEditMemo::kSearchForward;
    *FindHistory = history;
}

TEST_F(MemoWindowTest, ClickDuringALoadLeavesTheCaret)
{
    TEditMemo& editor = MemoWith("abc\ndef\nghi", 0, 0);
    QPoint below = editor.cursorRect(QTextCursor(editor.document()->findBlockByNumber(2))).center();
    auto click = [&] {
        QMouseEvent press(QEvent::MouseButtonPress, below, editor.viewport()->mapToGlobal(below), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor.viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, below, editor.viewport()->mapToGlobal(below), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(editor.viewport(), &release);
    };
    LoadProgressState = 2;
    click();
    LoadProgressState = 0;
    EXPECT_EQ(CaretOf(editor).line, 0);
    click();
    EXPECT_EQ(CaretOf(editor).line, 2);
}

TEST_F(MemoWindowTest, NewBackgroundColourReachesTheEditorAtTheNextRepaint)
{
    TMemoWindow& memo = Memo();
    COLORREF old = memo.Layout->colours[0];
    memo.Editor->viewport()->grab();   // the editor has its colours from the record
    memo.Layout->colours[0] = MakeColorRef(0x12, 0x34, 0x56);
    memo.Redraw();
    memo.Editor->viewport()->grab();
    EXPECT_EQ(memo.Editor->palette().color(QPalette::Base), QColor(0x12, 0x34, 0x56));
    memo.Layout->colours[0] = old;
    memo.Redraw();
    memo.Editor->viewport()->grab();
}

// An editor that takes no font with the focus, as a memo that never had
// the keyboard since the start.
class UnfocusedMemo : public TEditMemo {
protected:
    void focusInEvent(QFocusEvent* event) override { YEditFile::focusInEvent(event); }
};

// A memo is drawn in its window's font from the start, not from its first
// focus on. In a child: the second memo stays out of the other tests'
// windows.
void MemoStartsInItsSavedFont()
{
    VD_Frame& frame = TestFrame();
    auto* memo = new TMemoWindow(frame.GetClientWindow(), "", new UnfocusedMemo);
    memo->Create();
    ASSERT_NE(memo->Font, nullptr);
    EXPECT_EQ(QFontInfo(memo->Editor->font()).family(), QFontInfo(*memo->Font).family());
    EXPECT_EQ(memo->Editor->font().pixelSize(), memo->Font->pixelSize());
}

TEST(MemoWindowDeathTest, StartsInItsSavedFontWithoutTheFocus)
{
    ExpectPassesInAChild([] { TestFrame(); }, MemoStartsInItsSavedFont);
}

// In a child: the memo's file read when the window is made, typed text
// written at the close, through a rename that leaves no other file.
void MemoKeepsItsTextBody()
{
    VD_Frame& frame = TestFrame();
    WriteBytes(kMemoFile, QStringToSjis("前回のメモ\r\nsecond line\r\n").toStdString());
    auto* again = new TMemoWindow(frame.GetClientWindow(), "");
    again->Create();
    EXPECT_EQ(again->Editor->toPlainText(), "前回のメモ\nsecond line\n");
    EXPECT_FALSE(again->Editor->IsModified());
    again->Destroy();

    TEditMemo& editor = *Memo().Editor;
    editor.Read();
    editor.moveCursor(QTextCursor::End);
    editor.insertPlainText("新しい行");
    TypeText(&editor, " typed");
    NextBoxAnswer = IDOK;
    frame.close();
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(FileBytes(kMemoFile), QStringToSjis("前回のメモ\r\nsecond line\r\n新しい行 typed").toStdString());
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_EQ(entry.path().filename().string().rfind("Memo.VD.", 0), std::string::npos) << entry.path();
}

TEST(MemoWindowDeathTest, TextTypedIsSavedAtTheCloseAndReadWhenTheWindowIsMade)
{
    ExpectPassesInAChild([] {}, MemoKeepsItsTextBody);
}

// In a child: Memo.VD cannot be replaced (a directory holds its name). F3
// reports it; the close asks, Cancel keeps the debugger and the typed text,
// OK ends it.
void FailedSaveAsksBody()
{
    VD_Frame& frame = TestFrame();
    TEditMemo& editor = *Memo().Editor;
    std::filesystem::remove(kMemoFile);
    std::filesystem::create_directory(kMemoFile);
    editor.clear();
    editor.insertPlainText("unsaved notes");
    static std::string memoQuestion;
    static int answerToMemo;
    MessageBoxAnswerHook = [](const char* text, const char* title, unsigned) {
        if (std::string(title) == "Exit VELDRIN")
            return IDOK;
        memoQuestion = text;
        return answerToMemo;
    };
    SendKey(&editor, Qt::Key_F3, QString(), Qt::NoModifier);   // the save key says it failed
    EXPECT_NE(memoQuestion.find("Memo.VD"), std::string::npos);
    memoQuestion.clear();
    answerToMemo = IDCANCEL;
    frame.close();
    EXPECT_TRUE(frame.isVisible());
    EXPECT_NE(memoQuestion.find("Memo.VD"), std::string::npos);
    EXPECT_NE(EmuHandle, 0u);   // the layout was not saved, the emulator stays open
    EXPECT_TRUE(editor.IsModified());
    EXPECT_EQ(editor.toPlainText(), "unsaved notes");
    answerToMemo = IDOK;
    frame.close();
    EXPECT_FALSE(frame.isVisible());
    std::filesystem::remove(kMemoFile);
}

TEST(MemoWindowDeathTest, FailedSaveAsksAndCancelKeepsTheDebugger)
{
    ExpectPassesInAChild([] {}, FailedSaveAsksBody);
}

}   // namespace
