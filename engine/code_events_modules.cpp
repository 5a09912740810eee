// The module list: the source modules sorted by name for the interface's
// list, and the chosen module shown in the code pane.
#include <algorithm>
#include <memory>

#include "engine/code_events.h"
#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/options.h"
#include "engine/strfuncs.h"
#include "engine/task.h"
#include "program/comb_sort.h"
#include "program/modules.h"
#include "program/name_pool.h"
#include "program/symbols.h"

namespace {

constexpr uint32_t kNoAnswer = 0xFFFF;

// Names compared as the list shows them: with BaseNameMode the base names.
int CompareModules(uint16_t a, uint16_t b)
{
    char first[kModuleNameSize], second[kModuleNameSize];
    GetNameText(GetModuleRecord(a)->name, first);
    GetNameText(GetModuleRecord(b)->name, second);
    const int order = BaseNameMode ? StrCmp(BaseName(first), BaseName(second)) : StrCmp(first, second);
    // Of two equal names the higher module number comes first.
    return order != 0 ? order : (a > b ? -1 : a < b ? 1 : 0);
}

}   // namespace

// The names compare as a total order, so the result does not depend on the
// sort's gap sequence.
void CombSortModules(uint16_t* positions, uint32_t count, int (*compare)(uint16_t, uint16_t))
{
    CombSortBy(
        count, [&](uint32_t i, uint32_t j) { return compare(positions[i], positions[j]) > 0; },
        [positions](uint32_t i, uint32_t j) { std::swap(positions[i], positions[j]); });
}

void ModuleListDialog()
{
    const uint32_t count = std::min<uint32_t>(ModuleCount(), kModuleListMax);
    if (count == 0) {
        EngineBeep();
        return;
    }
    std::unique_ptr<uint16_t[]> block(new uint16_t[2 * kModuleListMax]);
    uint16_t* modules = block.get();
    uint16_t* positions = block.get() + kModuleListMax;
    for (uint32_t i = 0; i < count; ++i)
        modules[i] = positions[i] = static_cast<uint16_t>(i);
    CombSortModules(positions, count, CompareModules);
    uint32_t selection = 0;
    for (uint32_t i = 0; i < count; ++i)
        if (positions[i] == CodePane.moduleIndex)
            selection = i;
    UiRequestArgs = {};
    UiRequestArgs.a1 = count | selection << 16;
    UiRequestArgs.a2 = reinterpret_cast<uintptr_t>(positions);
    UiRequestArgs.a3 = reinterpret_cast<uintptr_t>(modules);
    UiRequestCode = RequestModuleList;
    YieldToGui();
    const uint32_t answer = static_cast<uint32_t>(UiRequestArgs.a1 >> 16) & 0xFFFF;
    if (answer < kNoAnswer && answer < count && (answer != selection || CodePane.paneMode != kPaneSource)) {
        ShowModuleFile(modules[positions[answer]]);
        CodeDisplayMode = kDisplaySource;
    }
}
