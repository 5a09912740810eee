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
#include "platform/system/files.h"
#include "platform/system/string_resource.h"
#include "program/debug_store.h"
#include "program/dwarf2_reader.h"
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
    if (!SetBaseDirectory(name))
        ShowError(kMessageCannotOpen);   // the base directory stays the one before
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

// The program file whose debug information the store holds, as it was
// when it was read; an empty name when the store holds none.
struct ReadProgramFile {
    char name[kLoadNameSize];
    FileStamp stamp;
};
ReadProgramFile DebugInfoSource;

// True when the file is not the one whose debug information the store
// holds, or has been written since it was read.
bool ChangedSinceRead(const char* name)
{
    FileStamp now{};
    return std::strcmp(name, DebugInfoSource.name) != 0 || !SysFileStamp(name, &now) || now != DebugInfoSource.stamp;
}

// Reads the program with its symbols and debug information into the
// emptied store; a failure or a cancel sets LoadFailedFlag or
// TransferCancelFlag.
void ReadWithDebugInfo(const char* name)
{
    DebugInfoSource.name[0] = 0;
    FileStamp stamp{};
    const bool stamped = SysFileStamp(name, &stamp);   // before the read: a write meanwhile reads again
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
    if (!LoadFailedFlag && !TransferCancelFlag && stamped) {
        StrCopyLen(DebugInfoSource.name, name);
        DebugInfoSource.stamp = stamp;
    }
}

void FullLoad(char* name)
{
    SaveBreakpointText(1);
    ReadWithDebugInfo(name);
    ClearTargetState();
    if (LoadFailedFlag || TransferCancelFlag)
        return;
    RunHandlerOn(CmdWatchDelete, "*");   // their types were the old store's
    HasSourceModulesFlag = ModuleCount() != 0;
    FinishLoad(name);
}

// The breakpoints that a reload of a rebuilt program could not set again,
// told once the load has ended.
char BreakpointsNotSet[MessageBufferSize];

// A reload of a program file written since its debug information was read
// reads that again, and sets the breakpoints again where their locations
// (functions, lines in functions) are in the new program. The watches stay,
// each with the type its expression has in the new program.
void RereadProgram(char* name)
{
    const bool saved = SaveBreakpointText(1) != nullptr;
    RunHandlerOn(CmdBreakControl, "BC*");
    HoldWatchDeclarations();
    ReadWithDebugInfo(name);
    if (LoadFailedFlag || TransferCancelFlag)
        return;
    HasSourceModulesFlag = ModuleCount() != 0;
    SortSymbolsByAddress();   // the locations are looked up in the new program
    RetypeWatchEntries();
    if (saved)
        ResetBreakpointsFromText(SavedBreakpointText, BreakpointsNotSet, sizeof BreakpointsNotSet);
    FinishLoad(name);
}

void Reload(char* name)
{
    if (ChangedSinceRead(name)) {
        RereadProgram(name);
        return;
    }
    int16_t code = LoadObjectFile(name, 0);
    if (code != kLoaded) {
        ReportLoadError(code);
        LoadFailedFlag = 1;
        return;
    }
    if (!TransferCancelFlag)
        FinishLoad(name);
}

// Tells a notice of the load's, message n with the text: in the engine
// task in the command area, below the load's end word; a load that the
// interface started runs where the command area takes no text, and the
// status bar tells it. The message buffer may hold a status text still to
// be shown: the notice is formatted apart from it.
void TellLoadNotice(unsigned n, char* text)
{
    if (text[0] == 0)
        return;
    char format[MessageBufferSize], notice[MessageBufferSize];
    const bool loaded = LoadStringResource(n + 1, format, sizeof format) != 0;
    if (loaded)
        FormatToBuffer(notice, format, text);
    text[0] = 0;
    if (!loaded)
        return;
    if (EngineInTaskFlag) {
        ConPuts(notice);
        return;
    }
    const char* status = notice;
    while (*status == '\n' || *status == ' ')
        ++status;
    PostProgressText(status);
}

}   // namespace

void TellLoadNotices()
{
    TellLoadNotice(kMessageSourceNotFound, MissingLoadSource);
    TellLoadNotice(kMessageBreakpointsNotSet, BreakpointsNotSet);
    TellLoadNotice(kMessageDwarfUnitsLeftOut, DwarfUnitsLeftOut);
}

void LoadProgram(char* name)
{
    if (ReloadRequestFlag)
        Reload(name);
    else
        FullLoad(name);
    if (LoadFailedFlag || TransferCancelFlag)
        DebugInfoSource.name[0] = 0;   // the load command clears the debug information
}
