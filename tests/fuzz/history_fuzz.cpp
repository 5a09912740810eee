// The history-state file as the engine reads it when it starts (the
// history ring with its head, tail and flag, the user key macros and the
// #define entries), then used as a session uses it: the history browsed and
// searched, the defines listed and expanded, the key macros typed, and the
// state saved when the engine ends. A saved file read again saves the same
// bytes: what the reader takes in, the writer gives back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/handover.h"
#include "engine/keyinput.h"
#include "engine/lineeditor.h"
#include "engine/ui_double.h"
#include "fuzz/fuzz_engine.h"

namespace {

// History browsing goes a few lines back and forth, then the line is
// emptied; no recalled line is run, as its text may name any file.
constexpr uint16_t kBrowseKeys[] = {KeyUp, KeyUp, KeyUp, KeyDown, KeyUp};
constexpr int kMacroKeys = kUserKeyMacroCount;
constexpr int kCtrlU = 'U' - '@';

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Ctrl+U empties the line being edited.
void ClearLine(UiDouble& ui)
{
    EngineInputMailbox.KeyModifierBits = ModCtrl;
    ui.TypeChar(kCtrlU);
    EngineInputMailbox.KeyModifierBits = 0;
}

void BrowseHistory(UiDouble& ui)
{
    for (uint16_t key : kBrowseKeys)
        fuzz::SendKey(key, ModShift);
    ClearLine(ui);
    // Right at the end of the line takes the newest line's next character;
    // the line so far is then the prefix that browsing searches for.
    fuzz::SendKey(KeyRight);
    fuzz::SendKey(KeyUp, ModShift);
    ClearLine(ui);
}

// A key macro types its text as keys, Enter included.
void TypeKeyMacros(UiDouble& ui)
{
    for (int i = 0; i < kMacroKeys; ++i) {
        const char* text = UserKeyMacroSlots[i];
        const std::string macro(text);
        if (macro.empty() || !fuzz::MayRunInput(reinterpret_cast<const uint8_t*>(text), macro.size()))
            continue;
        fuzz::SendKey(static_cast<uint16_t>(KeyF1 + i), ModShift | ModCtrl);
        ClearLine(ui);
    }
}

// The file the engine saved, read and saved again, must not change.
void CheckSavedFileIsStable()
{
    const std::string saved = ReadAll(kHistoryStateFileName);
    LoadHistoryState();
    SaveHistoryState();
    if (ReadAll(kHistoryStateFileName) != saved)
        std::abort();
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshWorkDirectory();
    fuzz::WriteInput(kHistoryStateFileName, data, size);
    UiDouble& ui = fuzz::RestartEngine("-XG");
    BrowseHistory(ui);
    fuzz::TypeLine("#define");
    fuzz::TypeLine("? 1+2");
    TypeKeyMacros(ui);
    ui.Quit();
    CheckSavedFileIsStable();
    return 0;
}
