// The dialogs' list boxes: the control keys move as the cursor keys do.
#include <gtest/gtest.h>

#include <QApplication>

#include "shell/vd_listbox.h"
#include "shell_test_main.h"

namespace {

TEST(VDListBoxTest, ControlKeysMoveAsTheCursorKeys)
{
    TestApplication();
    VDListBox list;
    for (int i = 0; i < 40; ++i)
        list.addItem(QString("item %1").arg(i));
    list.resize(120, 100);
    list.show();
    QApplication::processEvents();
    list.setCurrentRow(0);
    SendKey(&list, Qt::Key_X, "\x18", Qt::ControlModifier);
    EXPECT_EQ(list.currentRow(), 1);
    SendKey(&list, Qt::Key_E, "\x05", Qt::ControlModifier);
    EXPECT_EQ(list.currentRow(), 0);
    SendKey(&list, Qt::Key_C, "\x03", Qt::ControlModifier);
    int pageDown = list.currentRow();
    EXPECT_GT(pageDown, 1);
    SendKey(&list, Qt::Key_R, "\x12", Qt::ControlModifier);
    EXPECT_EQ(list.currentRow(), 0);
    SendKey(&list, Qt::Key_A, "\x01", Qt::ControlModifier);   // no cursor key: the list's own
    EXPECT_EQ(list.currentRow(), 0);
}

}   // namespace
