// TBreakWindow: the break-point window, a header row over the software
// breakpoints' lines and the hardware break channels' lines. Its commands
// go to the engine as break-window operations.
#pragma once

#include <cstdint>

#include "shell/subwindow.h"

class QMenu;

class TBreakWindow : public TSubWindow {
public:
    TBreakWindow(QMdiArea* parent, const char* title);

    uint16_t RowCount = 0;   // the last CountBreakListRows

    static const char* GetClassName() { return "BreakWindow"; }

    int GetLine(uint16_t row, uint32_t line, char* buffer, int size) override;
    void Update(int changed) override;
    void ActivateRow(uint16_t keys, const QPoint& point) override;
    void KeyIns() override { CmAdd(); }
    void KeyDel() override { CmDelete(); }
    void KeyF3() override { CmDeleteAll(); }
    void KeyF4() override { CmSave(); }
    void KeyF6() override { CmLoad(); }
    void KeyF7() override { CmHwBreak(); }
    void KeyF9() override { CmToggle(); }
    bool Find(CommandEvent& event) override;

    void CmAdd();
    void CmToggle();
    void CmDelete();
    void CmDeleteAll();
    void CmSave();
    void CmLoad();
    void CmHwBreak();
    bool CeAdd() const;
    bool CeToggle() const;
    bool CeDelete() const;
    bool CeDeleteAll() const;
    bool CeSave() const;
    bool CeLoad() const;
    bool CeHwBreak() const;
    // The toggle item says what it will do to the selected breakpoint.
    void UpdateMenuTexts(QMenu* menu) override;

private:
    // The row count from the engine's list, and the lines from it.
    void Recount();
    bool IsHardwareHeader(uint32_t line) const;
    // The channel of a hardware channel's line, -1 for any other line.
    int ChannelOf(uint32_t line) const;
    // Enabler of a single-line operation (hardware query op for the channel).
    bool CeLineOperation(intptr_t hardwareOperation) const;
    void PostBreakAction(uint16_t word);
    void PostLineAction(uint16_t operation);
    // After an add or a reload: the row count again and the refresh.
    void Reloaded();
};
