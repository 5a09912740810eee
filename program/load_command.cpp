// The L and LP commands: the file name (typed, or the previous one after a
// question), its extension and directory, the progress display, and what a
// failed or cancelled load leaves behind.
#include <cstring>

#include "engine/codepane.h"
#include "engine/console.h"
#include "engine/handover.h"
#include "engine/options.h"
#include "engine/strfuncs.h"
#include "engine/task.h"
#include "program/debug_store.h"
#include "program/elf_reader.h"
#include "program/load_command.h"
#include "program/source_files.h"
#include "program/symbols.h"
#include "resources/message_ids.h"
#include "target/memory_layer.h"
#include "target/registers.h"
#include "target/run_control.h"

uint16_t ReloadRequestFlag;
uint32_t ConsoleLoadFlag;
uint32_t LoadFailedFlag;

namespace {

constexpr uint16_t kResetFixModesRequest = 21;

bool IsP(char c) { return c == 'P' || c == 'p'; }

// The command word was LP: the interface's text has the cursor after "LP";
// a typed LP reaches the handler with the cursor on its P.
bool TakeReloadWord()
{
    const char* p = ParseCursor;
    while (p > CommandBuffer && p[-1] == ' ')
        --p;
    if (p > CommandBuffer && IsP(p[-1]))
        return true;
    if (ParseCursor > CommandBuffer && IsP(ParseCursor[0]) && (ParseCursor[1] == ' ' || ParseCursor[1] == '\0')) {
        ++ParseCursor;
        return true;
    }
    return false;
}

// The previous file is loaded again once the user agrees; at start-up,
// when the name came from the command line, without asking.
bool ConfirmPreviousFile()
{
    if (ProgramFileNameGiven)
        return true;
    if (!ProgramFileName[0]) {
        ConPutChar('\n');
        ShowError(kMessageNoFile);
        return false;
    }
    ConPutChar(' ');
    ConPutChar(0xFF);
    ConPuts(ProgramFileName);
    ConPutChar(0xFE);
    ConPuts("\nSure ? (Y/N) ");
    int answer = WaitInputChar();
    ConPutChar(answer);
    return answer == 'Y' || answer == 'y';
}

const char* ExtensionOf(const char* name)
{
    const char* dot = std::strrchr(BaseName(name), '.');
    return dot ? dot + 1 : nullptr;
}

bool Exists(const char* name)
{
    int32_t handle = FileOpen(name, kFileRead);
    if (handle == -1)
        return false;
    FileClose(handle);
    return true;
}

bool PutInBaseDirectory(char* name)
{
    bool rooted = name[0] == '/' || name[0] == '\\' || (name[0] && name[1] == ':');
    bool wanted = BaseDirectory[0] && (name[0] == '.' || !rooted);
    return !wanted || PrefixBaseDir(name, kLoadNameSize);
}

// The name with `extension` appended when that file exists in the base
// directory; false (name unchanged) when it does not or does not fit.
bool TryWithExtension(char* name, const char* extension)
{
    char candidate[kLoadNameSize];
    if (StrCopyLen(candidate, name) + std::strlen(extension) >= kLoadNameSize)
        return false;
    StrCat(candidate, extension);
    char placed[kLoadNameSize];
    StrCopyLen(placed, candidate);
    if (!PutInBaseDirectory(placed) || !Exists(placed))
        return false;
    StrCopyLen(name, candidate, kLoadNameSize);
    return true;
}

// The file to open: with the tool chain's extension when the name has
// none (.elf for -XCW, .out otherwise, either only when such a file
// exists), put in the base directory. False when it does not fit.
bool BuildLoadName(const char* source, char* name)
{
    std::size_t length = std::strlen(source);
    while (length && source[length - 1] == ' ')
        --length;   // the file system drops trailing blanks
    if (length >= kLoadNameSize)
        return false;
    StrCopyLen(name, source, length + 1);
    const char* extension = ExtensionOf(name);
    bool elfExtension = extension && (extension[0] == 'E' || extension[0] == 'e') &&
        (extension[1] == 'L' || extension[1] == 'l') && (extension[2] == 'F' || extension[2] == 'f');
    bool done = ToolchainKind == kToolchainCw && !elfExtension && TryWithExtension(name, ".elf");
    if (!done && !extension)
        TryWithExtension(name, ".out");
    return PutInBaseDirectory(name);
}

// A failed or cancelled load leaves no program information and no file
// name, and the code pane at the PC.
void ForgetFailedLoad()
{
    CodePaneAddress = RegisterCache.low[kRowPc];
    ResetDebugInfoKeepState();
    ProgramFileName[0] = 0;
    SetPaneMode(0);
    ShowCodeAt(nullptr, 0);
}

// A name in double quotes may hold blanks at its ends and start like the
// word P; the quotes are taken off. False when the closing quote is
// missing or more text follows it.
bool TakeQuotedName()
{
    if (*ParseCursor != '"')
        return true;
    char* close = std::strchr(ParseCursor + 1, '"');
    if (!close)
        return false;
    for (const char* p = close + 1; *p; ++p)
        if (*p != ' ')
            return false;
    *close = '\0';
    ++ParseCursor;
    return true;
}

}   // namespace

void CmdLoad()
{
    ConsoleLoadFlag = 0;
    LoadProgressState = 0;
    LoadCommand();
    if (EngineErrorWord == 0 && !ReloadRequestFlag) {
        UiRequestCode = kResetFixModesRequest;
        YieldToGui();
    }
}

void LoadCommand()
{
    if (RunState & kRunRunning) {
        ShowError(kMessageTargetRunning);
        return;
    }
    ReloadRequestFlag = TakeReloadWord() ? 1 : 0;
    SkipBlanksAtCursor();
    bool quoted = *ParseCursor == '"';
    if (!TakeQuotedName() || (quoted && *ParseCursor == '\0')) {
        ShowError(kMessageNoFile);
        return;
    }
    bool typed = *ParseCursor != '\0';
    if (!typed && !ConfirmPreviousFile())
        return;
    char name[kLoadNameSize];
    if (!BuildLoadName(typed ? ParseCursor : ProgramFileName, name)) {
        ShowError(kMessageNoFile);   // a name that does not fit names no file
        return;
    }
    if (typed)
        StrCopyLen(ProgramFileName, ParseCursor);
    ProgramFileNameGiven = 0;

    if (LoadProgressState == 0) {
        ConPutChar('\n');
        YieldToGui();
        ConsoleLoadFlag = 1;
    }
    StartLoadProgress(ProgramFileName);
    if (ConsoleLoadFlag && ProgramFileName[0]) {
        ConPuts("Load ");
        ConPuts(name);
        ConPutChar('\n');
    }
    LoadFailedFlag = 0;
    LoadProgram(name);
    if (!LoadFailedFlag)
        UpdateLoadProgress(100);

    EngineErrorWord = static_cast<uint16_t>(LoadFailedFlag);
    if (TransferCancelFlag) {
        LoadFailedFlag = 0;
        EngineErrorWord = 1;   // quietly: what follows the command does not run
    }
    if (EngineErrorWord)
        ForgetFailedLoad();
    EndLoadProgress(EngineErrorWord);
    TellLoadNotices();
}
