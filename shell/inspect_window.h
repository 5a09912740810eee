// TInsWindow: an inspect window on one evaluated C expression: a header
// line with the expression and its value, then the members of a structure
// or the elements of an array or memory block. The windows are chained in
// creation order; from one the user opens further ones on a member or an
// element, adds watches, prints lines, changes a value, narrows the element
// range and switches the radix.
#pragma once

#include <cstddef>
#include <cstdint>

#include "program/watch_list.h"
#include "shell/subwindow.h"

constexpr std::size_t kInspectTextSize = 1024;

class TInsWindow : public TSubWindow {
public:
    TInsWindow(QMdiArea* parent, const char* title);
    ~TInsWindow() override;

    TInsWindow* NextInspect = nullptr;   // opened after this one; null at the end
    TVDWindow* OwnerWindow = nullptr;    // Esc and minimise return to it
    InspectTargetRecord Target;          // the evaluator's target at creation
    char ValueLine[kInspectTextSize];    // empty: formatted again at the next paint
    char ExpressionText[kInspectTextSize];
    uint32_t StoreResets;               // the debug store's reset count at creation
    mutable bool CloseQueued = false;   // its close is on its way

    static const char* GetClassName() { return "InsWindow"; }

    int GetLine(uint16_t row, uint32_t line, char* buffer, int size) override;
    void Redraw() override;
    void ActivateRow(uint16_t keys, const QPoint& point) override;
    bool Find(CommandEvent& event) override;
    void EvChar(uint16_t key, uint16_t repeatCount, uint16_t flags) override;
    void EvSysCommand(uint16_t command) override;
    void KeyF2() override { }
    void KeyF5() override { CmRadix(); }
    void KeyF6() override { CmInspect(); }
    void KeyF7() override { CmAddWatch(); }
    void KeyF8() override { CmView(); }
    void KeyF9() override { CmRange(); }
    void KeyF10() override { CmChange(); }

    // The cursor row's C expression and line (the window's own on the header
    // row), each cut to its buffer's size.
    void ElementExpression(char* expression, std::size_t expressionSize, char* line, std::size_t lineSize);
    // The element range typed as "first" or "first,last"; 1 when taken.
    uint16_t SetRange(const char* text);
    // Assigns the typed value to the cursor's element; 1 when stored.
    uint16_t ChangeValue(const char* text);

    void CmInspect();
    void CmAddWatch();
    void CmView();
    void CmRange();
    void CmChange();
    void CmRadix();
    bool CeInspect() const { return CursorRow != 0; }
    bool CeRange() const { return HasElements(); }
    bool CeChange() const;

protected:
    void EvCreate() override;
    void EvDestroy() override;
    void EvMDIActivate(bool active) override;

private:
    bool HasElements() const { return Target.kind == kInspectArray || Target.kind == kInspectBlock; }
    // A program loaded since the window opened freed the types and members
    // its target points into: the window shows nothing and closes.
    bool TargetGone() const;
    // The engine's number of the cursor's item: -1 the header, else the
    // member or element.
    int32_t CursorItem() const;
    // The window it was opened from while that still exists, else null.
    TVDWindow* LiveOwner() const;
    void ReturnToOwner();
    void CloseLaterWindows();
    void FitRows(uint16_t rows);
};

extern TInsWindow* InspectWindowChain;
extern uint16_t InspectRadix;
extern char LastRangeExpression[kInspectTextSize];
extern uint32_t LastRangeLines;
int CountInspectWindows();
