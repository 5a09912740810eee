// The I/O definition store: the tree of groups, registers and forms of the
// target chip's definition file (IoDefEntry), the bit fields and named
// values of the register or form selected (IoBitField, IoFieldValue), and
// their texts, in 32 KB pages taken from the debug-information store's pool.
#pragma once

#include <cstddef>
#include <cstdint>

#include "iowindow/store/io_def_error.h"

// A text of the store: page number * 65536 + offset in the page. 0 is the
// empty text.
using IoStringRef = uint32_t;

// IoDefEntry.kind bits.
constexpr uint16_t kIoKindGroup = 0x01;
constexpr uint16_t kIoKindSecondAddress = 0x02;
constexpr uint16_t kIoKindForm = 0x04;
constexpr uint16_t kIoKindNoAutoRead = 0x10;   // set with kIoKindNoValue by `valid R : N, W`
constexpr uint16_t kIoKindNoValue = 0x20;      // no value read yet
constexpr uint16_t kIoKindUnreadable = 0x40;   // the last read failed: the value shown is older

#pragma pack(push, 1)
struct IoDefEntry {
    uint16_t kind;
    uint32_t address;
    uint32_t secondAddress;
    uint32_t defaultValue;   // the selected copy: the register's current value
    IoStringRef name;
    IoStringRef title;
    uint16_t size;   // 1, 2 or 4
    uint32_t readMask;
    uint32_t writeMask;
    uint16_t next;
    uint16_t firstChild;
    uint16_t back;           // the entry before in its list, or the parent
    uint32_t sourceOffset;   // of the entry's name in the preprocessed file
    uint16_t collapsed;
    uint16_t depth;
    uint32_t helpOffset;
    uint16_t helpColumn, helpRow, helpWidth, helpLines;
    uint16_t fieldCount;
    uint16_t firstStr;   // the selected copy: the current field
    uint16_t nameWidthExtra;
};

// IoBitField.kind values.
enum class IoFieldKind : uint16_t {
    FlagShown = 1,   // a flag with every named value shown (the 'S' option)
    Flag = 2,
    Value = 3,
    Str = 4,    // a form's entry field
    Text = 5,   // a form's text
    StrD = 6,
};

struct IoBitField {
    IoFieldKind kind;
    uint32_t mask;
    uint16_t column, row;
    uint16_t titleRow;
    uint16_t widthOrAddress;
    uint16_t currentValue;
    uint16_t endValue;
    IoStringRef name;
    IoStringRef titleLines;   // pieces: a length byte, then the bytes
    uint32_t helpOffset;
    uint16_t helpColumn, helpRow, helpWidth, helpLines;
    uint16_t textWidth;
    IoStringRef displayFormat;   // `put`
    IoStringRef entryFormat;     // `get`
    uint16_t firstValue;
};

struct IoFieldValue {
    uint16_t columnOffset;
    uint16_t row;
    uint32_t value;
    IoStringRef name;
    uint16_t next;
};
#pragma pack(pop)

static_assert(sizeof(IoDefEntry) == 64 && sizeof(IoBitField) == 50 && sizeof(IoFieldValue) == 14);

constexpr uint32_t kIoPageSize = 32768;
constexpr int kIoPageSlots = 16;
constexpr uint32_t kIoEntriesPerPage = kIoPageSize / sizeof(IoDefEntry);    // 512
constexpr uint32_t kIoFieldsPerPage = kIoPageSize / sizeof(IoBitField);     // 655
constexpr uint32_t kIoValuesPerPage = kIoPageSize / sizeof(IoFieldValue);   // 2340
constexpr uint32_t kIoMaxEntry = kIoEntriesPerPage * kIoPageSlots - 1;      // 8191
constexpr uint32_t kIoMaxFields = kIoFieldsPerPage * kIoPageSlots;          // 10480
constexpr uint32_t kIoMaxValues = kIoValuesPerPage * kIoPageSlots;          // 37440
constexpr std::size_t kIoStringCopySize = 200;                              // a text copied out: 199 bytes and the NUL
constexpr std::size_t kIoFormTextSize = 8;

// Records by number; null when the page is not there. The `ForWrite`
// forms take the page from the pool when needed and record StoreFull when
// they cannot.
IoDefEntry* IoDefEntryById(uint32_t number);
IoBitField* IoDefBitFieldById(uint32_t index);
IoFieldValue* IoDefValueById(uint32_t index);
IoDefEntry* IoEntryForWrite(uint32_t number);
IoBitField* IoFieldForWrite(uint32_t index);
IoFieldValue* IoValueForWrite(uint32_t index);
uint16_t IoHighestEntry();

// Texts. A text never crosses a page; 0 when it cannot be stored
// (StoreFull is recorded).
IoStringRef IoStoreString(const char* text, std::size_t length);
// The text, at most 199 bytes, into the buffer.
void IoDefGetString(IoStringRef ref, char (&buffer)[kIoStringCopySize]);
// A text's bytes in place (for the title pieces, which may hold NULs), or
// null.
const uint8_t* IoStringBytes(IoStringRef ref);
// Where pass 1 ended: pass 2 and the help reader store their texts after it.
void IoMarkPassOneStrings();
void IoRewindToPassTwoStrings();

// Empties the records for a new load: the pages stay and are cleared; the
// text area starts again.
void IoResetRecords();
// The page-swap: pages to the swap file before a reset of the pool and
// back after it. A failed swap leaves the store empty and unloaded.
void IoStoreSaveToTemp();
void IoStoreLoadFromTemp();
// Whether a load succeeded and its tree may be used.
bool IoStoreLoaded();
void SetIoStoreLoaded(bool loaded);
