// What the frame does for the other windows and the engine: refreshing the
// data windows, opening inspect windows and showing help.
#include <cstdio>
#include <cstring>

#include "engine/handover.h"
#include "engine/options.h"
#include "platform/system/beep.h"
#include "platform/system/string_resource.h"
#include "program/watch_list.h"
#include "shell/codewindow.h"
#include "shell/command_ids.h"
#include "shell/data_windows.h"
#include "shell/vdwindow.h"
#include "shell/frame.h"
#include "shell/help_window.h"
#include "shell/inspect_window.h"
#include "shell/menus.h"
#include "shell/sjis_text.h"

const uint32_t HelpContextTable[kHelpContexts] = {1401, 1282, 1277, 1224, 1260, 1236, 1236, 1236,
                                                  1229, 1242, 1248, 1218, 1207, 1401, 1401, 1276};

namespace {

constexpr int kMaxInspectWindows = 21;
constexpr unsigned kStringInspectTitle = 1007;
constexpr uint32_t kHelpIndex = 1401;
constexpr uint32_t kFontDialogHelp = 1042, kCommonDialogHelp = 1034;
// The texts of the code window's display switch and line items, by the
// display they lead to.
constexpr unsigned kStringToDisassembly = 1001, kStringToSource = 1002;
constexpr unsigned kStringLineNumber = 1003, kStringAddress = 1004;
constexpr const char* kFontTitleJapanese = "\xCC\xAB\xDD\xC4\x82\xCC\x8E\x77\x92\xE8";   // ﾌｫﾝﾄの指定

const uint16_t kRefreshedKinds[] = {KindWatch, KindMemory,    KindRegister, KindStack,
                                    KindLocal, KindBacktrace, KindBreak,    KindIo};

}   // namespace

void VD_Frame::RefreshDataWindows()
{
    if (!WindowsCreatedFlag)
        return;
    for (uint16_t kind : kRefreshedKinds)
        if (auto* window = dynamic_cast<TSubWindow*>(DebugWindowTable[kind]))
            if (!window->IsIconic())
                window->RefreshAfterStop();
}

void VD_Frame::EvInitMenuPopup(QMenu* popup)
{
    if (auto* window = dynamic_cast<TVDWindow*>(ActiveChild()))
        window->UpdateMenuTexts(popup);
    if (ActiveWindowKind != KindCode && ActiveWindowKind != KindCode1)
        return;
    const bool source = CodePaneShowsSource();
    SetMenuItemText(popup, kCmSourceDisasmSwitch, source ? kStringToDisassembly : kStringToSource);
    SetMenuItemText(popup, kCmLineNumber, source ? kStringLineNumber : kStringAddress);
}

void VD_Frame::OpenInspectWindow()
{
    if (CountInspectWindows() >= kMaxInspectWindows) {
        SystemBeep();
        return;
    }
    InspectOpenGuard = 1;
    char location[256], title[512];
    FormatVarLocation(location, sizeof location);
    LoadStringResource(kStringInspectTitle, title, sizeof title);
    std::snprintf(title + std::strlen(title), sizeof title - std::strlen(title), "%s", location);
    auto* window = new TInsWindow(GetClientWindow(), title);
    window->Attr.X = static_cast<int>(UiRequestArgs.a1);
    window->Attr.Y = static_cast<int>(UiRequestArgs.a2);
    window->Create();
    InspectOpenGuard = 0;
}

void VD_Frame::ShowHelpContext(int index)
{
    // The engine's topic is a command code - 128; only the first ones have a
    // context of their own, the others open the index.
    uint32_t context = index >= 0 && index < kHelpContexts ? HelpContextTable[index] : kHelpIndex;
    ShowHelpTopic(context);
}

int VD_Frame::CommonDialogHelp(QWidget* dialog)
{
    QString fontTitle = JapaneseTextFlag ? SjisToQString(kFontTitleJapanese) : QString("Font");
    ShowHelpTopic(dialog && dialog->windowTitle() == fontTitle ? kFontDialogHelp : kCommonDialogHelp);
    return 0;
}
