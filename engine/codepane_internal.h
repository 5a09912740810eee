// Shared between the code pane's own files.
#pragma once

#include <cstdint>

#include "engine/codepane.h"

uint16_t PaneTopRow();
uint16_t PaneEndRow();   // exclusive: the split row
uint16_t PaneRowCount();
bool PaneShowsSource();
// The line count of the pane's file as far as it is known; with `find` the
// file is read to its end first when its length is not known yet.
uint32_t PaneLineCount(bool find);
// The text and length of a line of the pane's file (from the line cache,
// or read into the command buffer); null when the file has no such line.
const char* PaneLineText(uint32_t line, uint32_t* length);
// True when the file has the line (read without printing).
bool SourceLineExists(const char* file, uint32_t line);
// Draws one source row and its marks.
void DrawSourceRow(uint16_t row);
// Redraws every source row from the first row's line, keeping the column.
void RedrawSourceRows();
// The module record's view of the pane's file: saved, or restored into the pane.
void SaveFileView();
void RestoreFileView();
// The source line the pane shows for a PC: where it stands at an inlined
// call the call's line, else the line at or before it. Its file, null none.
const char* PaneLineOfPc(uint32_t pc, uint32_t* line);
// The PC's line in the pane's file, kNoPcLine when it lies elsewhere.
uint32_t PcLineInPaneFile();
// The PC mark and the history highlight, each saving the row's cells.
void MarkPcRow(uint16_t row);
void MarkHistoryRow(uint16_t row);
// Forgets the PC mark and the history highlight without restoring cells
// (the rows are drawn anew).
void ForgetRowMarks();
// Moves the row table, kinds and marks one row down (down) or up after the
// pane scrolled; the freed row is drawn by the caller.
void ShiftPaneRows(bool down);
// Prints the row of the address that follows a row of kind `before` (a
// label, a source line or the instruction) through the console; returns its
// kind, with CodePaneAddress at the next row's address.
uint8_t PrintDisasmRow(uint32_t address, uint8_t before);
// The map range of an address; an empty map is the whole address space.
bool MapRangeOf(uint32_t address, uint32_t* start, uint32_t* end);
// Sets the title when it changed.
void SetCodePaneTitle(const char* text);
// The disassembly title: the symbol at the cursor row, or "Code".
void SetDisasmTitle();
// The rows of the pane after a line scroll: the scroll position and the
// interface's line-scroll word.
void AfterLineScroll();
// Source scroll position and its inverse, one formula for the scroll bar and
// the thumb.
uint32_t SourceScrollPosition(uint32_t firstLine, uint32_t rows, uint32_t lineCount);
uint32_t SourceLineAtPosition(uint32_t position, uint32_t rows, uint32_t lineCount);
