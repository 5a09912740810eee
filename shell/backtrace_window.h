// TBtraceWindow: the call chain of the stopped program, with a jump from a
// frame to its source line in the code window.
#pragma once

#include <cstdint>

#include "program/backtrace.h"
#include "shell/response_table.h"
#include "shell/subwindow.h"

constexpr uint16_t kBacktraceShowSource = 0x1, kBacktraceShowAddress = 0x2;

// A back-trace list line as the window shows it: the source column only
// with kBacktraceShowSource, then the separator, the address word and its
// blank only with kBacktraceShowAddress, then the rest; cut to size bytes.
void BacktraceDisplayText(const char* line, uint16_t flags, char* buffer, int size);

class TBtraceWindow : public TSubWindow {
public:
    TBtraceWindow(QMdiArea* parent, const char* title);

    static const char* GetClassName() { return "BtraceWindow"; }

    bool Find(CommandEvent& event) override;
    int GetLine(uint16_t row, uint32_t line, char* buffer, int size) override;
    void Update(int changed) override;
    void ActivateRow(uint16_t keys, const QPoint& point) override { CmInspect(); }
    void KeyF6() override { CmInspect(); }
    void KeyF7() override { CmAddress(); }
    void KeyF9() override { CmSource(); }
    void EvChar(uint16_t key, uint16_t repeatCount, uint16_t flags) override;

    void CmInspect();
    void CmSource() { ToggleOption(BacktraceWindowFlags, kBacktraceShowSource); }
    void CmAddress() { ToggleOption(BacktraceWindowFlags, kBacktraceShowAddress); }
    bool CeInspect() const;
    bool IsSource() const { return (BacktraceWindowFlags & kBacktraceShowSource) != 0; }
    bool IsAddress() const { return (BacktraceWindowFlags & kBacktraceShowAddress) != 0; }

protected:
    void EvMDIActivate(bool active) override;
};
