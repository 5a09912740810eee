// The code windows' commands: watch and inspect, the display switch, line,
// module, top, bottom and PC, and fixing the two windows to a scope.
#include <cstring>
#include <string>

#include "engine/handover.h"
#include "engine/textscreen.h"
#include "program/modules.h"
#include "program/watch_list.h"
#include "shell/codewindow.h"
#include "shell/data_dialogs.h"
#include "shell/data_window_actions.h"
#include "shell/engine_tick.h"
#include "shell/message_boxes.h"

namespace {

constexpr uint16_t kWatchCode = 0x8101, kInspectCode = 0x8100;
constexpr uint16_t kShowDisassembly = 0x8200, kShowSource = 0x8201, kModuleList = 0x8202;
constexpr uint16_t kPaneTop = 0x8005, kPaneBottom = 0x8006;
// The fixed window holds the mode itself. Its twin holds the same mode with bit 15 set.
constexpr uint16_t kFixFile = 1, kFixFunction = 2, kFlip = 3, kTwinOfFixed = 0x8000;
constexpr int kScopeFunction = 0, kScopeFile = 1;
constexpr size_t kSuffixSize = 1024;

bool MenusFree() { return !(EngineWaitState & 8); }

// "[" name tail "]" within the suffix's bytes, a double-byte character kept
// whole.
void BuildSuffix(char* suffix, const char* name, const char* tail)
{
    // The name's room is the buffer less the NUL, the two brackets and the tail. With the tail
    // "()" that is 1024-1-1-2-1 = 1019 bytes, so the text plus its NUL never passes 1024.
    size_t room = kSuffixSize - 1 - 1 - std::strlen(tail) - 1;
    size_t n = 0;
    while (name[n]) {
        // A lead byte counts together with its trail byte as 2, so a cut never splits a character.
        // A lead byte that ends the string counts as 1.
        size_t size = IsSjisLead(static_cast<uint8_t>(name[n])) && name[n + 1] ? 2 : 1;
        if (n + size > room)
            break;
        n += size;
    }
    std::string text = "[" + std::string(name, n) + tail + "]";
    std::memcpy(suffix, text.c_str(), text.size() + 1);
}

}   // namespace

void TCODEWindow::AskForExpression(int inspect)
{
    SuppressNextBeep = 1;
    SendCtrlKeys(inspect ? "\x09" : "\x17");   // Ctrl+I, Ctrl+W
    // A status message means: no expression under the cursor; ask for one
    // for as long as the engine refuses what was given.
    while (EngineMessageWord != 0) {
        char text[MessageBufferSize];
        // Cancelling or giving an empty text returns at once and skips EndStatusMessage.
        if (InsWatchString(this, inspect, text) != IDOK || text[0] == 0)
            return;
        // The word is cleared before the run, so only a new refusal from the engine keeps the loop
        // going.
        EngineMessageWord = 0;
        if (inspect) {
            // For inspect, the caret cell becomes pixels in the first two request words. For
            // example, column 4 with 8-pixel cells gives x 32 before mapping.
            QPoint caret(EngineCaretPos.column * CellWidth(), EngineCaretPos.row * CellHeight());
            QPoint place = MapToClientArea(caret);
            UiRequestArgs.a1 = static_cast<uintptr_t>(place.x());
            UiRequestArgs.a2 = static_cast<uintptr_t>(place.y());
        }
        HandTextToEngine(text, inspect ? kInspectCode : kWatchCode);
        ExecuteEngine();
    }
    EndStatusMessage();
}

void TCODEWindow::CmWatch() { AskForExpression(0); }
void TCODEWindow::CmInspect() { AskForExpression(1); }

void TCODEWindow::CmDisplaySwitch()
{
    if (RequireTargetStopped())
        PostRunCommand(CodePaneShowsSource() ? kShowSource : kShowDisassembly);
}

void TCODEWindow::CmLineNumber()
{
    UiRequestCode = 0;
    if (CodeLineDialog(this) != IDOK)
        return;
    // After the dialog the scroll bar and the whole window follow the engine's new code position.
    SetScrollPos(static_cast<int>(GetCodeScrollPos()), true);
    InvalidateAll();
}

void TCODEWindow::CmModule() { PostRunCommand(kModuleList); }
void TCODEWindow::CmTop() { SendInternalCode(kPaneTop); }
void TCODEWindow::CmBottom() { SendInternalCode(kPaneBottom); }

void TCODEWindow::CmPcPosition()
{
    if (!RequireTargetStopped())
        return;
    RunEngineAction("", ActionShowCodeAtPc);
    SetScrollPos(static_cast<int>(GetCodeScrollPos()), true);
}

// Fixes this window to the file or function that holds the PC; the twin
// shows everything outside it. The same command again ends the fix.
void TCODEWindow::FixToScope(uint16_t mode, int scopeMode)
{
    // Repeating the current mode clears it on both windows. The old suffix text stays, but
    // ShowCaption adds it only for modes 1 to 3.
    if (FixMode == mode) {
        FixMode = 0;
        if (Twin)
            Twin->FixMode = 0;
    } else {
        uint32_t start = 0, length = 0;
        // Without a range for the PC, both windows are left unchanged.
        if (!GetPcScopeRange(scopeMode, &start, &length))
            return;
        for (TCODEWindow* window : {this, Twin}) {
            if (window == nullptr)
                continue;
            window->FixedRangeStart = start;
            window->FixedRangeSize = length;
        }
        FixMode = mode;
        // Bit 15 keeps the twin's mode outside 1 to 3, so it shows no suffix and CanFix refuses
        // it. AnswerShowInTwin then sends it the addresses outside the range.
        if (Twin)
            Twin->FixMode = static_cast<uint16_t>(mode | kTwinOfFixed);
        const char* name = MessageBuffer;
        // A function's leading underscore is dropped, so "_main" shows as "[main()]".
        if (mode == kFixFunction && name[0] == '_')
            ++name;
        BuildSuffix(CaptionSuffix, name, mode == kFixFunction ? "()" : "");
    }
    SetCaption();
}

void TCODEWindow::CmFixFile() { FixToScope(kFixFile, kScopeFile); }
void TCODEWindow::CmFixFunction() { FixToScope(kFixFunction, kScopeFunction); }

void TCODEWindow::CmFlip()
{
    // Flip sets both windows to mode 3 or both to 0, with no twin bit, unlike fixing.
    uint16_t mode = FixMode == kFlip ? 0 : kFlip;
    for (TCODEWindow* window : {this, Twin}) {
        if (window == nullptr)
            continue;
        window->FixMode = mode;
        if (mode)
            BuildSuffix(window->CaptionSuffix, "Flip Mode", "");
    }
    SetCaption();
}

// Watch also needs a free slot, meaning WatchCount must be below kWatchEntries.
bool TCODEWindow::CeWatch() const { return CeInspect() && WatchCount < static_cast<int>(kWatchEntries); }

bool TCODEWindow::CeInspect() const { return CodePaneShowsSource() && TargetStopped() && MenusFree(); }

bool TCODEWindow::CeDisplaySwitch() const { return ModuleCount() != 0 && TargetStopped() && MenusFree(); }

// With source shown, the line dialog is offered even while the target runs.
bool TCODEWindow::CeLineNumber() const { return MenusFree() && (CodePaneShowsSource() || TargetStopped()); }

bool TCODEWindow::CeTopBottom() const { return CodePaneShowsSource() && MenusFree(); }

bool TCODEWindow::CePcPosition() const { return TargetStopped() && MenusFree(); }

bool TCODEWindow::CanFix(int scopeMode) const
{
    uint32_t start, length;
    // Fixing is offered only from a window that is not a fixed one's twin, with an uniconified
    // twin, a stopped target and a range for the PC.
    return !(FixMode & kTwinOfFixed) && Twin && !Twin->IsIconic() && TargetStopped() &&
        GetPcScopeRange(scopeMode, &start, &length);
}

bool TCODEWindow::CeFixFile() const { return CanFix(kScopeFile); }
bool TCODEWindow::CeFixFunction() const { return CanFix(kScopeFunction); }

bool TCODEWindow::CeFlip() const { return Twin && !Twin->IsIconic(); }

// Flip shows as checked only while the twin exists and is not iconic.
bool TCODEWindow::IsFlipping() const { return FixMode == kFlip && CeFlip(); }
