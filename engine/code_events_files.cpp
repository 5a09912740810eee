// The source file of the code pane chosen from the modules.
#include "engine/code_events.h"

#include <strings.h>

#include "engine/codepane.h"
#include "program/modules.h"
#include "program/name_pool.h"
#include "program/source_files.h"

// Puts module n's source file in the code pane; an n past the module count is ignored.
void ShowModuleFile(uint32_t n)
{
    if (n >= ModuleCount())
        return;
    char name[kModuleNameSize];
    GetNameText(GetModuleRecord(n)->name, name);
    // Case is ignored, so the file already shown in source mode is not loaded again.
    if (CodePane.paneMode == kPaneSource && strcasecmp(name, CodePaneFileName) == 0)
        return;
    CodePaneShowFileLine(name, 0);
}

void NextSourceFile()
{
    const uint32_t count = ModuleCount();
    if (CodePane.paneMode != kPaneSource || count == 0)
        return;
    // After the last module the index wraps: with 5 modules, index 4 goes to 0.
    ShowModuleFile((CodePane.moduleIndex + 1u) % count);
}
