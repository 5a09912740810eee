// Console redirection: ">" and ">>" copy the console to a file, "<" reads
// commands from a file.
#include "engine/console.h"
#include "engine/interpreter.h"
#include "engine/macro.h"
#include "engine/strfuncs.h"
#include "program/source_files.h"

namespace {

// The file name after the keyword, or null when none is given.
char* FileNameArgument()
{
    char* name = CommandWords[0];
    while (*name != '\0' && static_cast<unsigned char>(*name) <= ' ')
        ++name;
    return *name == '\0' ? nullptr : name;
}

void OpenCopy(int append)
{
    CloseCopyFile();
    const char* name = FileNameArgument();
    if (name != nullptr)
        OpenCommandCopyFile(name, append);
}

// A relative name is taken from the base directory of the source files.
void InBaseDir(const char* name, char (&path)[kLineBufferSize])
{
    StrCopyLen(path, name);
    PrefixBaseDir(path, sizeof path);
}

}   // namespace

void OpenCommandCopyFile(const char* name, int append)
{
    char path[kLineBufferSize];
    InBaseDir(name, path);
    if (OpenCopyFile(path, append) != 0)
        CommandAbort(39);
}

void OpenCommandMacroFile(const char* name)
{
    char path[kLineBufferSize];
    InBaseDir(name, path);
    if (OpenWholeCopyFile(path) != 0)
        CommandAbort(39);
}

void CmdCopyNew() { OpenCopy(0); }

void CmdCopyAppend() { OpenCopy(1); }

void CmdCommandFile()
{
    CloseCommandInputFile();
    char* name = FileNameArgument();
    if (name == nullptr || OpenCommandInputFile(name) == 0)
        return;
    // The built-in definitions are still being read: no message yet.
    if (!BuiltinQueueActive)
        CommandAbort(35);
}
