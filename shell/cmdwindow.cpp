/*
 * Links the command window's menu commands to the engine. Symbol expansion and command history go
 * to the engine as Shift+F6 and Shift+F2 key codes through the input mailbox. Paste turns the
 * clipboard's text into Shift JIS and queues it as typed input. Find tries this window's response
 * table before the base window's. After each engine run, the keyboard moves to the current code
 * window while the engine is in code-cursor mode.
 */
#include "shell/cmdwindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>
#include <string>

#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/keyinput.h"
#include "shell/codewindow.h"
#include "shell/command_ids.h"
#include "shell/data_dialogs.h"
#include "shell/engine_tick.h"
#include "shell/sjis_text.h"

namespace {

constexpr uint16_t kKeyF2 = 0x63, kKeyF6 = 0x67;

const ResponseEntry<TCMDWindow> kCommandWindowResponses[] = {
    {kCmSymbolExtension, &TCMDWindow::CmSymbolExpansion, nullptr},
    {kCmCommandHistory, &TCMDWindow::CmCommandHistory, nullptr},
    {kCmPaste, &TCMDWindow::CmPaste, &TCMDWindow::CePaste},
};

bool ClipboardHasText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

// Typed input is pending while the queue exists and has not reached its terminating NUL.
bool TypingPending() { return TypedInputQueue != nullptr && *TypedInputQueue != 0; }

}   // namespace

TCMDWindow::TCMDWindow(QMdiArea* parent, const char* title)
    : TMainWindow(parent, title)
{
    setObjectName(GetClassName());
    Kind = KindCommand;
    SetupLayout(0);
}

bool TCMDWindow::Find(CommandEvent& event)
{
    return SearchResponseTable(*this, kCommandWindowResponses, event) || TMainWindow::Find(event);
}

void TCMDWindow::ExecuteEngine()
{
    TMainWindow::ExecuteEngine();
    // The keyboard follows the engine: in code-cursor mode keys go to the code.
    if (CodeCursorModeFlag && CurrentCodeWindow && ActiveWindowKind != CurrentCodeWindow->Kind)
        ActivateWindowKind(CurrentCodeWindow->Kind);
}

void TCMDWindow::Paste()
{
    if (!ClipboardHasText())
        return;
    std::string text = QStringToSjis(QGuiApplication::clipboard()->text()).toStdString();
    // A paste that arrives while earlier text is still queued puts the unread rest ahead of the
    // new text, so no typed characters are lost.
    bool follows = TypingPending();
    if (follows)
        text.insert(0, TypedInputQueue);   // the rest of the text being typed first
    char* buffer = new char[text.size() + 1];
    std::memcpy(buffer, text.c_str(), text.size() + 1);   // with its NUL
    // Only a fresh paste clears the queue, since a following paste already carries the rest of the
    // old one.
    if (!follows)
        ClearTypedInputQueue();
    TypedInputQueue = buffer;
    // PasteBuffer owns the array that TypedInputQueue points into, so the old array is freed only
    // after its unread rest has been copied.
    delete[] PasteBuffer;
    PasteBuffer = buffer;
}

void TCMDWindow::CmSymbolExpansion()
{
    EngineInputMailbox.EngineKeyCode = kKeyF6;
    EngineInputMailbox.KeyModifierBits = kModShift;
    ExecuteEngine();
}

void TCMDWindow::CmCommandHistory()
{
    EngineInputMailbox.EngineKeyCode = kKeyF2;
    EngineInputMailbox.KeyModifierBits = kModShift;
    ExecuteEngine();
}

void TCMDWindow::CmPaste() { Paste(); }

// Pasting is refused while the engine's wait state has its 8 bit set, the same test the code
// windows use to free their menus.
bool TCMDWindow::CePaste() const { return ClipboardHasText() && !(EngineWaitState & 8); }

void ShowHistSymList(TCMDWindow& window)
{
    HistSymExtDialog(&window);
    // The dialog may have eaten key releases, so the mailbox gets the keyboard's modifiers as they
    // stand now.
    EngineInputMailbox.KeyModifierBits = ModifierStateOf(QGuiApplication::queryKeyboardModifiers());
}
