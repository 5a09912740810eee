// The output-copy file of ">" and ">>": command-area text as a DOS text
// file, CR LF line ends, ended by ^Z.
#include "engine/console.h"
#include "engine/console_internal.h"
#include "engine/interpreter.h"
#include "engine/strfuncs.h"
#include "engine/textscreen.h"

int32_t CopyFileHandle = 0;
uint16_t CopyFileLeadPending = 0;

namespace {

constexpr uint8_t kEndOfText = 0x1A;
constexpr unsigned kMessageDiskFull = 40;

void WriteOrAbort(const void* bytes, uint32_t count)
{
    if (FileWrite(CopyFileHandle, bytes, count) == static_cast<int32_t>(count))
        return;
    // Closed first, so that the message does not go to the file again.
    CloseCopyFileWithoutEof();
    CommandAbort(kMessageDiskFull);
}

} // namespace

void CopyFilePutByte(uint8_t c)
{
    if (CopyFileHandle == 0)
        return;
    if (CopyFileLeadPending) {
        CopyFileLeadPending = 0;
        WriteOrAbort(&c, 1);
    } else if (c == '\n') {
        WriteOrAbort("\r\n", 2);
    } else if (c == '\b') {
        FileSeek(CopyFileHandle, -1, 1);   // erases the last byte written
    } else if (IsSjisLead(c)) {
        CopyFileLeadPending = 1;
        WriteOrAbort(&c, 1);
    } else if (c >= 0x20 || c == '\t') {
        WriteOrAbort(&c, 1);
    }
}

int OpenCopyFile(const char* name, int append)
{
    CloseCopyFile();
    int32_t handle = append ? FileOpen(name, kFileReadWrite) : -1;
    if (handle > 0) {
        // Continue over the closing ^Z; a file without one keeps its last byte.
        uint8_t last = 0;
        if (FileSeek(handle, -1, 2) >= 0 && FileRead(handle, &last, 1) == 1 && last == kEndOfText)
            FileSeek(handle, -1, 2);
        else
            FileSeek(handle, 0, 2);
    } else {
        handle = FileCreate(name);
    }
    if (handle < 0)
        return -1;
    CopyFileHandle = handle;
    CopyFileLeadPending = 0;
    return 0;
}

void CloseCopyFile()
{
    if (CopyFileHandle == 0)
        return;
    uint8_t end = kEndOfText;
    FileWrite(CopyFileHandle, &end, 1);
    FileClose(CopyFileHandle);
    CopyFileHandle = 0;
    CopyFileLeadPending = 0;
}
