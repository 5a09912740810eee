// TCODEWindow: a code window, which shows the engine's code pane. There are
// two, sharing the one pane: the current one is drawn into by the engine,
// the other paints its last snapshot. The first one (kind 12) also carries
// the engine tick.
#pragma once

#include "engine/codepane.h"
#include "shell/mainwindow.h"

class TCODEWindow : public TMainWindow {
public:
    TCODEWindow(QMdiArea* parent, const char* title);

    uint16_t TimerRunning = 0;
    CodeViewRecord SavedView{};   // valid flag 0 until saved
    uint16_t FixMode = 0;         // 0 none, 1 file, 2 function, 3 flip; bit 15 the twin of a fixed one
    uint32_t FixedRangeStart = 0;
    uint32_t FixedRangeSize = 0;
    char CaptionSuffix[1024] = {};
    char Title[256] = {};   // the last code-pane title handed over
    TCODEWindow* Twin = nullptr;

    static const char* GetClassName() { return "VDCODE"; }

    bool Find(CommandEvent& event) override;
    void Redraw() override;
    void ExecuteEngine() override;
    // Makes this window the one the engine draws the code pane into.
    void MakeCurrent();
    // Takes the engine's new code-pane title into the caption.
    void SetCaption();
    // Request 9: whether the code the engine is about to show belongs in the
    // twin (answer in the fourth request word).
    void AnswerShowInTwin();
    // Request 21: no window is fixed any more.
    void ResetFixModes();
    // The timer message sent now (the plug-in's requests are served so).
    void SendTimer() { EvTimer(0); }

    // Commands and their enablers.
    void CmWatch();
    void CmInspect();
    void CmDisplaySwitch();
    void CmLineNumber();
    void CmModule();
    void CmTop();
    void CmBottom();
    void CmPcPosition();
    void CmFixFile();
    void CmFixFunction();
    void CmFlip();
    bool CeWatch() const;
    bool CeInspect() const;
    bool CeDisplaySwitch() const;
    bool CeLineNumber() const;
    bool CeTopBottom() const;
    bool CePcPosition() const;
    bool CeFixFile() const;
    bool CeFixFunction() const;
    bool CeFlip() const;
    bool IsFixedToFile() const { return (FixMode & 0x0F) == 1; }
    bool IsFixedToFunction() const { return (FixMode & 0x0F) == 2; }
    bool IsFlipping() const;

protected:
    void EvSetFocus() override;
    void EvSize(uint16_t sizeType, const QSize& size) override;
    void EvTimer(int timerId) override;
    void EvDestroy() override;
    void EvLButtonDown(uint16_t modKeys, const QPoint& point) override;
    void EvLButtonUp(uint16_t modKeys, const QPoint& point) override;
    void EvLButtonDblClk(uint16_t modKeys, const QPoint& point) override;
    void EvRButtonDown(uint16_t modKeys, const QPoint& point) override;
    void EvRButtonDblClk(uint16_t modKeys, const QPoint& point) override;
    void BeginSelection() override;
    void EndSelection() override;
    bool HasLineGutter() const override;
    QMenu* PopupMenuAt(uint16_t modKeys, const QPoint& point) override;

private:
    void TakeSnapshot();
    // The caption from the title, the fix suffix and the window's number.
    void ShowCaption();
    void SendClick(const QPoint& point);
    bool ShiftClickRuns(uint16_t modKeys) const;
    void FixToScope(uint16_t mode, int scopeMode);
    bool CanFix(int scopeMode) const;
    void AskForExpression(int inspect);
    QPoint LastMouseCell{-1, -1};
};

// The engine tick: timer 1 of the first code window, every 55 ms.
constexpr int kEngineTickTimerId = 1;
constexpr int kEngineTickMilliseconds = 55;

// The code pane shows source (its mode 2).
bool CodePaneShowsSource();
// The active debugger window is one of the code windows.
inline bool CodeWindowActive() { return ActiveWindowKind == KindCode || ActiveWindowKind == KindCode1; }
