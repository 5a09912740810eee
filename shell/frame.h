// VD_Frame: the debugger's main window. Its constructor restores the saved
// settings and opens the emulator; its set-up starts the engine task and
// runs it to its first key wait; its first paint creates the debugger
// windows; it asks before it closes, saves the layout and closes the
// emulator, and at the end quits the engine. It also serves the data-window
// refresh, new inspect windows and help.
#pragma once

#include <cstdint>

#include "engine/keyinput.h"   // WindowsCreatedFlag: 1 once the first paint made the windows
#include "shell/ymdiframe.h"

class QMdiArea;

class VD_Frame : public YMDIFrame {
public:
    VD_Frame(const char* title, uint16_t menuResourceId, QMdiArea* client, bool trackMenuSelection);
    ~VD_Frame() override;

    bool Find(CommandEvent& event) override;
    // The data windows pull their lines again (after a stop or a load).
    void RefreshDataWindows();
    // A new inspect window for the evaluator's last value, at the place the
    // request words give.
    void OpenInspectWindow();
    // The help topic of the engine's help request (index into the table).
    void ShowHelpContext(int index);
    // The Help button of a common dialog; answers 0.
    int CommonDialogHelp(QWidget* dialog);
    // The active window's menu takes its texts; while a code window is
    // active its items name the display they switch to.
    void EvInitMenuPopup(QMenu* popup) override;
    void SaveLayoutOnExit();

protected:
    void SetupWindow() override;
    bool CanClose() override;
    void EvSize(const QSize& size) override;
    void EvPaint() override;
    void EvDestroy() override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool ShowStartupError();
    void CreateDebugWindows();
    bool AskToEnd();
    bool ChildrenAgree();
    // The record holds the frame's outer edges, as the exit save writes them;
    // the window system's edges are known only once the frame is shown.
    void FitFrameToPlacement();
    QRect PlacedFrame;
};

extern VD_Frame* MainFrameWindow;   // set once the engine waits for its first key
extern char* HelpFilePath;          // ProgramDirectory + "RVDVR4120T.HLP"
extern void* AppInstanceHandle;
extern uint16_t ExitRequestedFlag;   // the user ended for the environment setup
constexpr int kHelpContexts = 16;
extern const uint32_t HelpContextTable[kHelpContexts];

void SetExitRequested();
// Starts the environment setup program beside the executable; false when
// it could not be started.
bool LaunchSetupProgram(bool withModel);

// The order in which the first paint creates the windows of kinds 0-8 and
// 10-13: kinds by rising zOrder (then kind), each at the position of its
// zOrder when that is free, else at the first free one; the zOrders become
// the positions. Records never saved take the watch window's record first.
// Fills kinds[position - 1] for positions 1 to 13.
void FirstPaintCreationOrder(uint16_t kinds[13]);
// The frame's placement from its layout record, kept on the screen.
QRect ClippedFramePlacement(const struct WindowLayoutRecord& record, const QSize& screen, int captionButtons);
