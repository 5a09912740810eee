#include "iowindow/window/io_window_state.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "shell/project_file.h"

IoDefEntry IoSelectedEntry;
uint16_t IoSelectedEntryNo;
IoPaneShows IoPaneMode = IoPaneShows::Nothing;
uint16_t IoSelectedGroup = kIoNoGroup;
uint16_t IoPaneCursor = 1;
uint16_t IoPaneActive;
uint16_t IoWindowClosing;
uint16_t IoWindowError;
uint16_t IoPaneMemberCount;
uint16_t IoPaneCursorEntry;

void FormatIoTreeLine(uint16_t number, char* buffer, int size, int mode)
{
    if (size <= 0)
        return;
    buffer[0] = '\0';
    const IoDefEntry* entry = IoDefEntryById(number);
    if (!entry)
        return;
    char text[kIoStringCopySize];
    IoDefGetString((IOWindowOptions & kIoOptionTitles) ? entry->title : entry->name, text);
    int indent = mode == 0 ? 2 * entry->depth : 0;
    int start = indent + 3;
    char marks[kIoStringCopySize * 2];
    int length = std::min(start, static_cast<int>(sizeof marks) - 1);
    std::memset(marks, ' ', static_cast<std::size_t>(length));
    marks[length] = '\0';
    bool group = (entry->kind & kIoKindGroup) != 0;
    if (group && mode == 0)
        marks[start - 2] = entry->collapsed ? '+' : '-';
    else if (group && mode == 1)
        marks[start - 2] = '+';
    if (mode == 0 && entry->helpOffset)
        marks[group ? start - 3 : start - 1] = '*';
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s%s", marks, text);
}
