// The load proper: a full load rebuilds the program information, a reload
// writes the program again and keeps it; both end by placing the source
// directory, sorting the symbols and showing the code.
#include <cstring>

#include "engine/breakpoints.h"
#include "engine/codepane.h"
#include "engine/console.h"
#include "engine/handover.h"
#include "engine/strfuncs.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "platform/system/string_resource.h"
#include "program/debug_store.h"
#include "program/load_command.h"
#include "program/modules.h"
#include "program/source_files.h"
#include "program/symbols.h"
#include "program/watch_list.h"
#include "resources/message_ids.h"
#include "target/memory_layer.h"
#include "target/plugin_bridge.h"
#include "target/cpu_settings.h"
#include "target/system_call.h"

uint32_t MainSymbolIndex;
uint16_t HasSourceModulesFlag;

namespace {

// Runs a command handler on a text of its own, as if typed.
void RunHandlerOn(void (*handler)(), const char* text)
{
    char line[16];
    StrCopyLen(line, text);
    char* saved = ParseCursor;
    ParseCursor = line;
    handler();
    ParseCursor = saved;
}

// Shows a load error; a cancel shows none.
void ReportLoadError(int16_t code)
{
    if (TransferCancelFlag)
        return;
    ShowError(code == kLoadNoMemory ? kMessageNoMemory : code + kMessageLoadErrorBase);
    EngineErrorWord = 0;   // the steps after a failure still run
}

// The breakpoints, the system-call entry and the hardware breaks do not
// survive a full load.
void ClearTargetState()
{
    RunHandlerOn(CmdBreakControl, "BC*");
    RunHandlerOn(CmdSystemCall, " OFF");
    EngineMessageWord = 0;
    uint32_t inTask = EngineInTaskFlag;
    EngineInTaskFlag = 0;   // neither yield nor print
    CmdHwBreak(nullptr, kAllRows, kModeChange, kHwBreakDisable);
    EngineInTaskFlag = inTask;
}

// The program's directory becomes the source directory. A source looked
// for before it was known (the pane redrawn while the load cleared the old
// program's breakpoints) is looked for again there: the reader's current
// file and the files found missing are forgotten.
void TakeProgramDirectory(char* name)
{
    *const_cast<char*>(BaseName(name)) = 0;
    StrCopyLen(LoadedFileDirectory, name);
    std::size_t n = std::strlen(name);
    if (n && name[n - 1] == ':')
        StrCat(name, ".", kLoadNameSize);
    else if (n > 1 && (name[n - 1] == '\\' || name[n - 1] == '/'))
        name[n - 1] = 0;
    SetBaseDirectory(name);
    ForgetSourceReaderFile();
    ForgetMissingSourceFiles();
}

// The source file the load would show when it is found nowhere; told once
// the load has ended.
char MissingLoadSource[kDirectorySize];

// The pane's file, or else the PC's, as source when it is found; a program
// whose files are found nowhere shows its disassembly at the PC.
void ShowLoadedCode()
{
    MissingLoadSource[0] = 0;
    const bool source = CodeDisplayMode == kDisplaySource && HasSourceModulesFlag;
    uint32_t line = 0;
    const char* pcFile = FindLineAtOrBefore(RegisterCache.low[kRowPc] & ~3u, &line);
    if (source && !SourceFileMissing(CodePaneFileName)) {
        CodePaneShowFileLine(nullptr, 1);
    } else if (source && pcFile && !SourceFileMissing(pcFile)) {
        SetPaneMode(kPaneNone);   // the pane starts afresh at the PC, as source
        CodeDisplayMode = kDisplaySource;
        ShowCodeAtPc();
    } else {
        if (source)
            StrCopyLen(MissingLoadSource, CodePaneFileName);
        SetPaneMode(kPaneNone);
        CodePaneAddress = RegisterCache.low[kRowPc];
        ShowCodeAt(nullptr, 0);
    }
    RequestScreenRefresh();
}

void FinishLoad(char* name)
{
    TakeProgramDirectory(name);
    SortSymbolsByAddress();
    MainSymbolIndex = FindSymbolByName("main", 0);
    if (MainSymbolIndex == 0)
        MainSymbolIndex = FindSymbolByName("_main", 0);
    ShowLoadedCode();
    NotifyPluginStatus(kPluginProgramLoaded);
}

void FullLoad(char* name)
{
    SaveBreakpointText(1);
    ResetDebugInfoKeepState();
    int16_t code = LoadObjectFile(name, 1);
    CodeRangeLength -= CodeRangeStart;
    if (code != kLoaded) {
        ReportLoadError(code);
        // A full store keeps what it holds: the program is loaded, with
        // part of its information.
        if (code == kLoadStoreFull)
            DebugInfoIncompleteFlag = 1;
        else
            LoadFailedFlag = 1;
    }
    ClearTargetState();
    if (LoadFailedFlag || TransferCancelFlag)
        return;
    RunHandlerOn(CmdWatchDelete, "*");
    HasSourceModulesFlag = ModuleCount() != 0;
    FinishLoad(name);
}

void Reload(char* name)
{
    int16_t code = LoadObjectFile(name, 0);
    if (code != kLoaded) {
        ReportLoadError(code);
        LoadFailedFlag = 1;
        return;
    }
    if (!TransferCancelFlag)
        FinishLoad(name);
}

}   // namespace

// In the engine task the command area tells it, below the load's end word;
// a load that the interface started runs where the command area takes no
// text, and the status bar tells it. The message buffer may hold a status
// text still to be shown: the notice is formatted apart from it.
void TellMissingLoadSource()
{
    if (MissingLoadSource[0] == 0)
        return;
    char format[MessageBufferSize], text[MessageBufferSize];
    if (LoadStringResource(kMessageSourceNotFound + 1, format, sizeof format) == 0)
        return;
    FormatToBuffer(text, format, MissingLoadSource);
    MissingLoadSource[0] = 0;
    if (EngineInTaskFlag) {
        ConPuts(text);
        return;
    }
    const char* status = text;
    while (*status == '\n' || *status == ' ')
        ++status;
    PostProgressText(status);
}

void LoadProgram(char* name)
{
    if (ReloadRequestFlag)
        Reload(name);
    else
        FullLoad(name);
}
