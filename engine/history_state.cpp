// The history-state file RVDVR4120T.DAT: the history ring with its head,
// tail and flag (little-endian words), then a text section of the user key
// macros and the #define entries, each text followed by a NUL.
#include "engine/lineeditor.h"

#include <cstdio>
#include <cstring>

#include "engine/handover.h"
#include "engine/keyinput.h"
#include "engine/strfuncs.h"
#include "platform/system/file_replace.h"
#include "program/source_files.h"
#include "resources/message_ids.h"

uint8_t MemoUnavailableFlag;

namespace {

constexpr int kHalfRing = kHistoryRingSize / 2;

uint16_t ReadWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void WriteWord(uint8_t* p, uint16_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

void CheckMemoFile()
{
    int32_t handle = FileOpen(kMemoFileName, kFileRead);
    if (handle == -1)
        handle = FileCreate(kMemoFileName);
    if (handle == -1) {
        MemoUnavailableFlag = 1;
        return;
    }
    FileClose(handle);
}

void ForgetHistoryState()
{
    ResetHistoryRing();
    for (auto& slot : UserKeyMacroSlots)
        slot[0] = 0;
}

// Reads exactly count bytes, else fails.
bool ReadExactly(int32_t handle, void* buffer, uint32_t count)
{
    return FileRead(handle, buffer, count) == static_cast<int32_t>(count);
}

bool RecordInRange(const uint8_t* record)
{
    return ReadWord(record) < kHistoryRingSize && ReadWord(record + 2) < kHistoryRingSize && ReadWord(record + 4) <= 1;
}

void TakeRecord(const uint8_t* record)
{
    CommandHistoryRing.head = ReadWord(record);
    CommandHistoryRing.tail = ReadWord(record + 2);
    CommandHistoryRing.nonEmpty = ReadWord(record + 4);
    CommandHistoryRing.cursor = CommandHistoryRing.head;
    std::memcpy(CommandHistoryRing.ring, record + 6, kHistoryRingSize);
}

}   // namespace

int IsMemoFileUnavailable() { return MemoUnavailableFlag; }

void LoadHistoryState()
{
    CheckMemoFile();
    int32_t handle = FileOpen(kHistoryStateFileName, kFileRead);
    if (handle == -1)
        return;
    // A file too short to hold the ring is left alone: it may be another
    // program's, and nothing in it is used.
    if (FileSeek(handle, 0, 2) < kHistoryRingSize) {
        FileClose(handle);
        return;
    }
    FileSeek(handle, 0, 0);
    CloseSourceFiles();
    static uint8_t record[kHistoryRecordSize];
    static char texts[kHistoryTextSectionSize];
    bool ok = ReadExactly(handle, record, 6 + kHalfRing) && ReadExactly(handle, record + 6 + kHalfRing, kHalfRing) &&
        RecordInRange(record);
    int32_t textLength = ok ? FileRead(handle, texts, sizeof texts) : -1;
    FileClose(handle);
    ok = ok && textLength > 0 && ParseHistoryTexts(texts, textLength);
    if (ok)
        TakeRecord(record);
    else
        ForgetHistoryState();
}

bool SaveHistoryState()
{
    CloseSourceFiles();
    static uint8_t record[kHistoryRecordSize];
    static char texts[kHistoryTextSectionSize];
    WriteWord(record, CommandHistoryRing.head);
    WriteWord(record + 2, CommandHistoryRing.tail);
    WriteWord(record + 4, CommandHistoryRing.nonEmpty);
    std::memcpy(record + 6, CommandHistoryRing.ring, kHistoryRingSize);
    uint32_t textLength = BuildHistoryTexts(texts, sizeof texts);

    // A failed save never leaves a broken file behind.
    const int32_t handle = BeginFileReplacement(kHistoryStateFileName);
    bool ok = handle != -1;
    ok = ok && FileWrite(handle, record, 6 + kHalfRing) == 6 + kHalfRing;
    ok = ok && FileWrite(handle, record + 6 + kHalfRing, kHalfRing) == kHalfRing;
    ok = ok && FileWrite(handle, texts, textLength) == static_cast<int32_t>(textLength);
    if (ok)
        ok = FinishFileReplacement(handle);
    else
        AbandonFileReplacement(handle);
    if (!ok)
        SetMessage(kMessageHistorySaveFailed, MessagePlain);
    return ok;
}
