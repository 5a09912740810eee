// The output-copy file of ">" and ">>": command-area text as a DOS text
// file, CR LF line ends, ended by ^Z.
#include "engine/console.h"
#include "engine/console_internal.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/lineeditor.h"
#include "engine/strfuncs.h"
#include "engine/textscreen.h"
#include "platform/system/file_replace.h"
#include "resources/message_ids.h"

int32_t CopyFileHandle = 0;
uint16_t CopyFileLeadPending = 0;

namespace {

constexpr uint8_t kEndOfText = 0x1A;

// The bytes not yet written: one system call per buffer, not per byte.
constexpr uint32_t kCopyBufferSize = 8192;
uint8_t CopyBuffer[kCopyBufferSize];
uint32_t CopyBuffered = 0;
// The file is MLIST's macro file, written as a whole: it replaces the old
// file only when it is closed with every byte written.
bool CopyFileWhole = false;

// Writes the buffered bytes; false when the file took fewer.
bool WriteBuffered()
{
    const uint32_t n = CopyBuffered;
    CopyBuffered = 0;
    return n == 0 || FileWrite(CopyFileHandle, CopyBuffer, n) == static_cast<int32_t>(n);
}

// Closes the file; false when not every byte was written, a whole file
// then being dropped.
bool EndCopyFile(bool written)
{
    const int32_t handle = CopyFileHandle;
    CopyFileHandle = 0;
    CopyFileLeadPending = 0;
    if (!CopyFileWhole) {
        FileClose(handle);
        return written;
    }
    CopyFileWhole = false;
    if (written)
        return FinishFileReplacement(handle);
    AbandonFileReplacement(handle);
    return false;
}

// A failed write closes the file, first, so that the message does not go
// to the file again. The write may be the one at a key wait, while a line
// is being typed.
void CloseAfterFailedWrite()
{
    EndCopyFile(false);
    ShowErrorApartFromEditLine(kMessageDiskFull);
}

int TakeCopyFile(int32_t handle, bool whole)
{
    if (handle < 0)
        return -1;
    CopyFileHandle = handle;
    CopyFileLeadPending = 0;
    CopyBuffered = 0;
    CopyFileWhole = whole;
    return 0;
}

void Put(uint8_t c)
{
    if (CopyBuffered == kCopyBufferSize && !WriteBuffered()) {
        CloseAfterFailedWrite();
        AbortAfterShownError();
    }
    CopyBuffer[CopyBuffered++] = c;
}

void EraseLastByte()
{
    if (CopyBuffered)
        --CopyBuffered;
    else
        FileSeek(CopyFileHandle, -1, 1);
}

}   // namespace

void CopyFilePutByte(uint8_t c)
{
    if (CopyFileHandle == 0)
        return;
    if (CopyFileLeadPending) {
        CopyFileLeadPending = 0;
        Put(c);
    } else if (c == '\n') {
        Put('\r');
        Put('\n');
    } else if (c == '\b') {
        EraseLastByte();
    } else if (IsSjisLead(c)) {
        CopyFileLeadPending = 1;
        Put(c);
    } else if (c >= 0x20 || c == '\t') {
        Put(c);
    }
}

void FlushCopyFile()
{
    if (CopyFileHandle != 0 && !WriteBuffered())
        CloseAfterFailedWrite();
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
    return TakeCopyFile(handle, false);
}

int OpenWholeCopyFile(const char* name)
{
    CloseCopyFile();
    return TakeCopyFile(BeginFileReplacement(name), true);
}

void CloseCopyFile()
{
    if (CopyFileHandle == 0)
        return;
    Put(kEndOfText);
    CloseCopyFileWithoutEof();
}

bool CloseCopyFileWithoutEof() { return CopyFileHandle == 0 || EndCopyFile(WriteBuffered()); }

void CloseCopyFileAfterAbort()
{
    if (CopyFileHandle != 0)
        EndCopyFile(WriteBuffered() && !CopyFileWhole);
}
