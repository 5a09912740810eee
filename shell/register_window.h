// TRegWindow: the register window, a line list over the engine's register
// window lines, with the register actions (change, zero, increment,
// decrement) and the display options of RegisterWindowFlags.
#pragma once

#include <cstdint>
#include <memory>

#include "shell/response_table.h"
#include "shell/subwindow.h"
#include "target/register_window_lines.h"

class TRegWindow : public TSubWindow {
public:
    TRegWindow(QMdiArea* parent, const char* title);

    static const char* GetClassName() { return "RegWindow"; }

    bool Find(CommandEvent& event) override;
    int GetLine(uint16_t row, uint32_t line, char* buffer, int size) override;
    void Update(int changed) override;
    void ActivateRow(uint16_t keys, const QPoint& point) override;
    void KeyF3() override { CmZero(); }
    void KeyF6() override { CmSymbol(); }
    void KeyF7() override { CmMemory(); }
    void KeyF9() override { CmDecimal(); }

    void CmChange();
    void CmZero() { StepSelected(kRegWinZero); }
    void CmIncrement() { StepSelected(kRegWinIncrement); }
    void CmDecrement() { StepSelected(kRegWinDecrement); }
    void CmDecimal() { ToggleOption(RegisterWindowFlags, kRegisterFlagDecimal); }
    void CmMemory() { ToggleOption(RegisterWindowFlags, kRegisterFlagMemory); }
    void CmSymbol() { ToggleOption(RegisterWindowFlags, kRegisterFlagSymbol); }
    void CmCp0() { ToggleAndRecount(kRegisterFlagCp0, true); }
    void CmTlb() { ToggleAndRecount(kRegisterFlagTlb, true); }
    void CmFpu() { ToggleAndRecount(kRegisterFlagFpu, true); }
    void CmPrecision() { ToggleAndRecount(kRegisterFlagDouble, true); }
    void Cm64Bit() { ToggleAndRecount(kRegisterFlag64Bit, false); }

    bool CeChange() const;
    bool CeStep() const;
    bool CeNever() const { return false; }
    bool CeFpu() const;
    bool IsDecimal() const { return (Flags() & kRegisterFlagDecimal) != 0; }
    bool IsMemory() const { return (Flags() & kRegisterFlagMemory) != 0; }
    bool IsSymbol() const { return (Flags() & kRegisterFlagSymbol) != 0; }
    bool IsCp0() const { return (Flags() & kRegisterFlagCp0) != 0; }
    bool IsTlb() const { return (Flags() & kRegisterFlagTlb) != 0; }
    bool Is64Bit() const { return (Flags() & kRegisterFlag64Bit) != 0; }

    // The precision item names the one it switches to.
    void UpdateMenuTexts(QMenu* menu) override;

private:
    static uint16_t Flags() { return RegisterWindowFlags; }
    void StepSelected(int action);
    // After a register was changed from the line: the window, every window
    // that shows target state, and the code window for the PC.
    void ShowEdit(uint32_t line);
    void ToggleAndRecount(uint16_t bit, bool requireStopped);

    std::unique_ptr<char[]> CursorText;
};
