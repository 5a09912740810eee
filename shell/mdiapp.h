// The program entry and the application object: the single-instance check,
// the shell's own options "-D" and "@", the engine's option text, and the
// building of the main window with its client, bars and plug-in.
#pragma once

#include <cstdint>
#include <functional>
#include <QString>
#include <string>

#include "shell/ywinapp.h"

class QToolBar;
class QWidget;
class TMDICltNEW;
class VD_Frame;
struct LogFont;

// The open-file dialog's data of File > Load.
struct OpenFileData {
    uint32_t Flags = 0;
    uint32_t Error = 0;
    char FileName[260] = {};
    std::string Filter, CustomFilter;
    uint32_t FilterIndex = 0;
    std::string InitialDir, DefExt;
    uint32_t MaxPath = 260;
};
constexpr uint32_t OFN_FILEMUSTEXIST = 0x1000, OFN_HIDEREADONLY = 0x0004, OFN_OVERWRITEPROMPT = 0x0002,
                   OFN_SHOWHELP = 0x0010, OFN_LONGNAMES = 0x200000;

// The bars' state as the project file keeps it, and the hint modes.
constexpr uint8_t kToolBarShown = 1, kToolBarRight = 2, kWindowBarShown = 4, kWindowBarRight = 8;
constexpr uint32_t kHintWhilePressed = 1, kHintOnEnter = 2;

class TMDIApp : public YWinApp {
public:
    TMDIApp(const char* name, int& argc, char** argv);

    OpenFileData LoadDialogData;
    TMDICltNEW* Client = nullptr;
    uint32_t HintMode = kHintOnEnter;
    VD_Frame* Frame = nullptr;
    QToolBar* ToolBar = nullptr;
    QToolBar* WindowBar = nullptr;
    uint32_t ToolBarAtRight = 0;
    uint32_t WindowBarAtRight = 0;

    void InitMainWindow() override;
    bool Find(CommandEvent& event) override;
    void IdleAction() override;
    bool notify(QObject* receiver, QEvent* event) override;

    // The commands the application answers, and their enablers.
    void CmLoadProgram();
    void CmReloadProgram();
    template <uint16_t RunCode> void CmRun();
    void CmWindowColours();
    void CmToolBarSettings();
    void CmDisplayFont();
    void CmOptionSettings();
    void CmResizeMode();
    void CmEnvironmentSetup();
    // The settings dialogs of the emulator's CPU commands.
    template <int (*Handler)(void*, int, int, intptr_t)> void CmSettingsDialog();
    void CmHardwareBreak();
    void CmHelpContents();
    void CmHelpKeyword();
    void CmAbout();
    void CmHints();
    void CmToolBarPosition();
    void CmWindowBarPosition();
    template <uint16_t Section> void CmRestoreLayout();
    template <uint16_t Section> void CmSaveLayout();
    template <uint16_t Kind> void CmActivate();
    void CmActivateCode();
    template <int BarId> void CmToggleBar();
    void CmExit();

    bool CeLoadProgram() const;
    bool CeReloadProgram() const;
    bool CeRun() const;
    bool CeRunInCode() const;
    // The force-break enabler, which the idle pass runs: it tells the tick
    // that the menus have followed the run state.
    bool CeForceBreak() const;
    bool CeActivateHistory() const;
    bool CeHardwareBreak() const;
    bool CeTargetStopped() const;
    bool CeStoppedAndFree() const;   // the target stopped and the menus free
    bool IsResizeMode() const;
    bool AreHintsOnEntry() const { return HintMode == kHintOnEnter; }
    template <int BarId> bool IsBarShown() const;

    // Both bars at their places, the tool bar's first, so that each keeps
    // its own row or column wherever the other stands.
    void PlaceBars(bool toolBarShown, bool windowBarShown);

private:
    QWidget* BarById(int id) const;
    void ToggleBarPlace(uint32_t& atRight);
    // Changes the bars as told; the windows fit into the client they leave.
    void FitWindowsAround(const std::function<void()>& change);
};

// A bar goes to the frame's top or right edge, and out of sight unless shown.
void PlaceBar(VD_Frame& frame, QToolBar* bar, bool atRight, bool shown);

constexpr int kProgramDirectorySize = 256;
extern char ProgramDirectory[kProgramDirectorySize];   // with its trailing separator
extern const char* const FrameTitle;                   // also names the single-instance lock
// The bars as the project file left them: BarStateFlags bits 1 tool bar
// shown, 2 at the right, 4 window bar shown, 8 at the right.
extern uint8_t BarStateFlags;
extern uint8_t StatusBarShown;

int OwlMain(int argc, char** argv);

// Takes "-D" (entering its directory) and "@" (reading its response file)
// out of the command line and builds the engine's option text from the
// rest; false after an option error, which a box has reported.
bool BuildEngineOptionText(std::string commandLine);

// Takes the first `option` ("-D" or "@") that starts a blank-separated word,
// and its value, out of the command line, blanking both. Returns 1 when
// found, 0 when absent, -1 when a quoted value has no closing quote.
int TakeShellOption(std::string& commandLine, const char* option, std::string& value);
// Appends text to the engine's option text; false (and nothing appended)
// when it does not fit.
bool AppendEngineOptionText(const char* text);
// Appends a response file's text (^Z end dropped, CR LF pairs as two blanks)
// and a blank to the engine's option text; false when it could not.
bool AppendResponseFile(const char* name);
// Holds the lock that marks a running copy; false when another copy has it.
bool TakeSingleInstanceLock(const char* name);
// The directory part of the program's path ('\', '/' or ':' end it, double-
// byte characters kept whole) into ProgramDirectory; empty when it does not
// fit, so that a cut path is never used.
void SetProgramDirectory(const char* programPath);

// The dialogs the commands open. The file dialog and the font dialog go
// through replaceable hooks (the tests answer them); the others run as the
// data-window dialogs do (DialogTestHook). Each answers IDOK or IDCANCEL.
using FileLoadDialogHook = int (*)(QWidget* parent, OpenFileData& data);
extern FileLoadDialogHook TFileLoadVDDialog;
using FontDialogHook = int (*)(QWidget* parent, LogFont& font);
extern FontDialogHook TFontDlg;
int SetupColorDialog(QWidget* parent);
int TAboutDlg(QWidget* parent);
// The Qt filter of an open-file filter text ("name (*.A;*.B)|*.A;*.B|...").
QString OpenFileFilter(const char* sjisFilter);
