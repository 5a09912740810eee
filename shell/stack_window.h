// TStackWindow: the 128 words from the stack pointer, each with its symbol
// and address as StackWindowFlags choose.
#pragma once

#include <cstdint>

#include "program/backtrace.h"
#include "shell/response_table.h"
#include "shell/subwindow.h"

// Bits of StackWindowFlags. F6 and F7 flip them through CmSymbol and CmAddress.
constexpr uint16_t kStackWindowSymbol = 0x1, kStackWindowAddress = 0x2;
constexpr uint32_t kStackWindowLines = 128;

class TStackWindow : public TSubWindow {
public:
    TStackWindow(QMdiArea* parent, const char* title);

    static const char* GetClassName() { return "StackWindow"; }

    bool Find(CommandEvent& event) override;
    int GetLine(uint16_t row, uint32_t line, char* buffer, int size) override;
    void KeyF6() override { CmSymbol(); }
    void KeyF7() override { CmAddress(); }

    // ToggleOption flips the bit only while the target is stopped, then has every line shown
    // again, so a key pressed while the target runs leaves both options as they were.
    void CmSymbol() { ToggleOption(StackWindowFlags, kStackWindowSymbol); }
    void CmAddress() { ToggleOption(StackWindowFlags, kStackWindowAddress); }
    bool IsSymbol() const { return (StackWindowFlags & kStackWindowSymbol) != 0; }
    bool IsAddress() const { return (StackWindowFlags & kStackWindowAddress) != 0; }
};
