// The state the I/O register window and its register pane share (one
// window exists): the selected entry, what the pane shows and where its
// keyboard works.
#pragma once

#include <cstdint>

#include "iowindow/store/io_store.h"

// What the pane shows.
enum class IoPaneShows : uint16_t {
    Nothing = 0,   // no entry, or its re-read failed
    Entry = 1,     // a register or a form
    Group = 2,     // a group's members
};

constexpr uint16_t kIoNoGroup = 0x8000;
// IOWindowOptions: the selected entry's number, and titles in place of names.
constexpr uint16_t kIoOptionEntryMask = 0x3FFF, kIoOptionTitles = 0x8000;

extern IoDefEntry IoSelectedEntry;   // its default value: the register's value; firstStr: the current field
extern uint16_t IoSelectedEntryNo;
extern IoPaneShows IoPaneMode;
extern uint16_t IoSelectedGroup;     // kIoNoGroup: none
extern uint16_t IoPaneCursor;        // the line of the pane's cursor in a group's listing, from 1
extern uint16_t IoPaneActive;        // 1 while the keyboard works in the pane
extern uint16_t IoWindowClosing;     // 1 once the window was asked whether it can close
extern uint16_t IoWindowError;       // an error of the pane itself (string 1382 + it), 0 none
extern uint16_t IoPaneMemberCount;   // members listed in group mode
extern uint16_t IoPaneCursorEntry;   // the member on the IoPaneCursor line

// The text of an entry as a tree line (mode 0), or as the pane's group
// listing shows a member (1, '+' for a group) or the group itself (2).
void FormatIoTreeLine(uint16_t entry, char* buffer, int size, int mode);
