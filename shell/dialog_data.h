// The dialogs of the inspect and memory windows. The window's own
// operation comes in as a function: it answers 1 when it took the text
// (range, value, region) and the dialog closes; else the dialog stays.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QWidget;
struct TComboBoxData;

using InspectTextAction = std::function<int(const std::string& text)>;
// The memory window's region: address and items per line (0 keeps them).
using MemoryRegionAction = std::function<int(uint32_t address, uint32_t items)>;
// Writes the data at the address; 0 when written, and then both texts hold
// the next field's address and present value.
using MemoryEntryAction = std::function<int(uint32_t address, std::string& addressText, std::string& dataText)>;

// Range (101): starts from the current text of the range history.
int InsRngDialog(QWidget* parent, const InspectTextAction& setRange);
// New value (102), starting empty.
int InsChgDialog(QWidget* parent, const InspectTextAction& changeValue);
// Address and items per line (103).
int MemAdrDialog(QWidget* parent, TComboBoxData& addressHistory, uint32_t itemsPerLine,
                 const MemoryRegionAction& setRegion);
// Data entry (104): from the histories' current texts; it stays open after
// each value written, for the next field.
int MemEnterDialog(QWidget* parent, TComboBoxData& addressHistory, TComboBoxData& dataHistory,
                   const MemoryEntryAction& enterData);
