// Keys and characters of the text windows into the engine's mailbox.
#include "engine/handover.h"
#include "engine/keyinput.h"
#include "shell/mainwindow.h"
#include "shell/virtual_keys.h"

namespace {

struct KeyTranslation {
    uint16_t virtualKey;
    uint16_t keyCode;     // EngineKeyCode, 0 = none
    uint16_t character;   // mailbox character, 0 = none
    bool whileIconic;     // also passed in an iconic window or during a selection
};

const KeyTranslation kKeyTranslations[] = {
    {VK_NEXT, 0x36, 0, false},  {VK_PRIOR, 0x37, 0, false}, {VK_INSERT, 0x38, 0, false}, {VK_DELETE, 0x39, 0, false},
    {VK_UP, 0x3A, 0, false},    {VK_LEFT, 0x3B, 0, false},  {VK_RIGHT, 0x3C, 0, false},  {VK_DOWN, 0x3D, 0, false},
    {VK_HOME, 0x3E, 0, true},   {VK_CLEAR, 0x3E, 0, true},  {VK_END, 0x3F, 0, true},     {VK_HELP, 0x3F, 0, true},
    {VK_ESCAPE, 0, 0x1B, true}, {VK_F1, 0x62, 0, false},    {VK_F2, 0x63, 0, false},     {VK_F3, 0x64, 0, false},
    {VK_F4, 0x65, 0, false},    {VK_F5, 0x66, 0, true},     {VK_F6, 0x67, 0, false},     {VK_F7, 0x68, 0, true},
    {VK_F8, 0x69, 0, true},     {VK_F9, 0x6A, 0, false},    {VK_F10, 0x6B, 0, true},
};

const KeyTranslation* TranslationOf(uint16_t virtualKey)
{
    for (const KeyTranslation& row : kKeyTranslations)
        if (row.virtualKey == virtualKey)
            return &row;
    return nullptr;
}

bool TypedInputPending() { return TypedInputQueue != nullptr && *TypedInputQueue; }

}   // namespace

void TMainWindow::EvKeyDown(uint16_t key, uint16_t repeatCount, uint16_t flags)
{
    if (TypedInputPending()) {
        // A key press cancels typed-ahead text such as a paste; the key is lost.
        ClearTypedInputQueue();
        return;
    }
    TVDWindow::EvKeyDown(key, repeatCount, flags);
    if (ModifierState == kModUsedUp)
        return;
    const KeyTranslation* row = TranslationOf(key);
    if (IsIconic() || SelectionRuns()) {
        if (row == nullptr || !row->whileIconic)
            return;
    } else {
        ShowEngineCaret(*this, true);
        // Alt+F10 opens the window's popup menu at the caret cell's lower right
        // corner; it never reaches the engine.
        if (key == VK_F10 && ModifierState == kModAlt) {
            QRect caret = CaretRect();
            EvRButtonDown(0, QPoint(caret.x() + CellWidth(), caret.y() + CellHeight()));
            return;
        }
    }
    PostKeyModifiers(ModifierState);
    if (row)
        PostTypedKey(row->character, row->keyCode);
    ExecuteEngine();
}

void TMainWindow::EvKeyUp(uint16_t, uint16_t, uint16_t)
{
    ModifierState = GetModifierState();
    if (ModifierState == kModUsedUp)
        return;
    PostKeyModifiers(ModifierState);
    ExecuteEngine();
}

void TMainWindow::EvChar(uint16_t key, uint16_t, uint16_t)
{
    if (SelectionRuns())
        return;
    PostTypedKey(key, 0);
    ExecuteEngine();
}

void TMainWindow::EvVScroll(uint16_t scrollCode, uint16_t thumbPos)
{
    static const uint16_t kScrollKeyCodes[] = {
        0x8004,   // SB_LINEUP
        0x8002,   // SB_LINEDOWN
        0x8003,   // SB_PAGEUP
        0x8001,   // SB_PAGEDOWN
        0x8007,   // SB_THUMBPOSITION
        0x8008,   // SB_THUMBTRACK
        0x8005,   // SB_TOP
        0x8006,   // SB_BOTTOM
    };
    EngineInputMailbox.scrollPosition = thumbPos;
    if (scrollCode < sizeof kScrollKeyCodes / sizeof kScrollKeyCodes[0])
        EngineInputMailbox.EngineKeyCode = kScrollKeyCodes[scrollCode];
    EngineInputMailbox.sender = Kind;
    ExecuteEngine();
}
