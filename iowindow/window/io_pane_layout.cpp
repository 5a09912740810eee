// The register pane's content, laid out into its cells: a register with its
// address, data, bits, masks and fields; a form's texts and entry fields; a
// group's members.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "iowindow/store/io_def_format.h"
#include "iowindow/store/io_def_store.h"
#include "iowindow/window/io_pane.h"
#include "iowindow/window/io_window_state.h"
#include "platform/system/string_resource.h"
#include "resources/io_string_ids.h"

namespace {

// Draws the register pane's cells for whatever the tree selected. TIOInfo::Layout clears the cells
// and, by IoPaneMode, has an IoPaneLayout draw a group's members, a form's items or a register. A
// register fills rows 0 to 2 with its title, address and data at the left, and from column 37 with
// its read mask, write mask and value as bit rows. Its fields follow on their own rows, and row 3
// holds a line of dashes. Every attribute set for a run of cells is set back to Normal afterwards.
constexpr int kTitleRow = 0, kAddressRow = 1, kDataRow = 2, kSeparatorRow = 3;
constexpr int kValueColumn = 11, kWriteColumn = 22, kReadColumn = 26, kBitLabelColumn = 31, kBitsColumn = 37;
constexpr int kFieldNameColumn = 2, kFieldColonColumn = 17, kFieldValueColumn = 20;
// Printed when a Flag field's value equals none of its named values.
constexpr const char* kNoMatch = "RFU/\x90\xdd\x92\xe8\x8b\xd6\x8e\x7e";   // RFU/設定禁止

// While this is set, the data cells show question marks in place of digits, bits and field values.
bool NoValue() { return (IoSelectedEntry.kind & kIoKindNoValue) != 0; }

}   // namespace

// The columns of a register's bits from the highest, with a blank before
// every lower group of four: the column of bit b, or -1 for none.
int IoBitColumn(uint16_t size, int bit)
{
    // For a 2-byte register, bit 15 sits at column 37 and bit 12 at 40. Bit 11 is at 42, after the
    // blank at 41, and bit 0 is at 55.
    int bits = size * 8;
    if (bit < 0 || bit >= bits)
        return -1;
    int fromTop = bits - 1 - bit;
    return kBitsColumn + fromTop + fromTop / 4;
}

// The bit under a column of the bit rows, or -1 (a group blank, or none).
int IoBitAtColumn(uint16_t size, int col)
{
    for (int bit = 0; bit < size * 8; ++bit)
        if (IoBitColumn(size, bit) == col)
            return bit;
    return -1;
}

class IoPaneLayout {
public:
    explicit IoPaneLayout(TIOInfo& pane)
        : P(pane)
    {
    }

    void Register();
    void Form();
    void Group();

private:
    void BitRow(int row, char set, char clear, uint32_t bits, bool highlightField);
    void Field(uint16_t index, bool current);
    TIOInfo& P;
};

// Writes one character per bit, highest first: set for a 1 and clear for a 0. With highlightField,
// the bits in the current field's mask (the field numbered firstStr) are highlighted. On the data
// row, a register with no value shows '?' for every bit.
void IoPaneLayout::BitRow(int row, char set, char clear, uint32_t bits, bool highlightField)
{
    const IoBitField* current = IoDefBitFieldById(IoSelectedEntry.firstStr);
    for (int bit = IoSelectedEntry.size * 8 - 1; bit >= 0; --bit) {
        P.SetPos(IoBitColumn(IoSelectedEntry.size, bit), row);
        bool field = highlightField && current && (current->mask >> bit & 1);
        P.SetAttr(field ? IoCellAttr::Highlight : IoCellAttr::Normal);
        char c = (bits >> bit & 1) ? set : clear;
        P.PutChar(row == kDataRow && NoValue() ? '?' : c);
    }
    P.SetAttr(IoCellAttr::Normal);
}

void IoPaneLayout::Register()
{
    const IoDefEntry& e = IoSelectedEntry;
    char text[96];
    P.SetPos(1, kTitleRow);
    P.PutStored(e.title);
    P.PutString(" (");
    P.PutStored(e.name);
    P.PutString(")");
    P.SetPos(1, kAddressRow);
    P.PutString("Address :");
    P.SetPos(kValueColumn, kAddressRow);
    if (e.kind & kIoKindSecondAddress)
        std::snprintf(text, sizeof text, "%08X (%08X)", e.address, e.secondAddress);
    else
        std::snprintf(text, sizeof text, "%08X", e.address);
    P.PutString(text);
    P.SetPos(1, kDataRow);
    P.PutString("Data    :");
    P.SetPos(kValueColumn, kDataRow);
    P.SetAttr(P.ModifiedFlag ? IoCellAttr::Highlight : IoCellAttr::Normal);
    if (NoValue())
        std::snprintf(text, sizeof text, "%.*s", 2 * std::min<int>(e.size, 4), "????????");
    else
        std::snprintf(text, sizeof text, "%0*X", 2 * std::min<int>(e.size, 4), e.defaultValue);
    P.PutString(text);
    P.SetAttr(IoCellAttr::Normal);
    P.PutString(e.size == 1 ? "      " : e.size == 2 ? "    " : "");
    P.SetPos(kWriteColumn, kDataRow);
    P.SetAttr(P.WriteButtonState ? IoCellAttr::Reverse : IoCellAttr::Highlight);
    P.PutString("WR");
    P.SetPos(kReadColumn, kDataRow);
    P.SetAttr(P.ReadButtonState ? IoCellAttr::Reverse : IoCellAttr::Highlight);
    P.PutString("RD");
    P.SetAttr(IoCellAttr::Normal);
    P.SetPos(kBitLabelColumn, kDataRow);
    P.PutString("Bit :");
    // Rows 0 and 1 share their cells past column 37 with the read and write masks. Only the value
    // row marks the current field, and only while IoPaneActive is 1.
    BitRow(kTitleRow, 'R', '-', e.readMask, false);
    BitRow(kAddressRow, 'W', '-', e.writeMask, false);
    BitRow(kDataRow, '1', '0', e.defaultValue, IoPaneActive == 1);
    if (e.kind & kIoKindUnreadable) {
        // The read failed: the value shown is the one read before.
        char message[64];
        LoadStringResource(kStringIoUnreadable, message, sizeof message);
        // The message starts one blank past the last bit: for 2 bytes the bits end at column 55,
        // and 37 + 16 + 4 puts the message at 57.
        P.SetPos(kBitsColumn + e.size * 8 + e.size * 2, kDataRow);
        P.SetAttr(IoCellAttr::Reverse);
        P.PutString(message);
        P.SetAttr(IoCellAttr::Normal);
    }
    for (uint16_t i = 0; i < e.fieldCount; ++i)
        Field(i, i == e.firstStr);
    P.NoExtentFlag = true;
    P.SetPos(0, kSeparatorRow);
    for (int c = 0; c < P.ContentWidth; ++c)
        P.PutChar('-');
    P.NoExtentFlag = false;
}

// Draws one field row: '*' at column 0 when the field has help, its name at 2, ' : ' at 17 and its
// value at 20. The last two are moved right by nameWidthExtra, and any title lines go in the value
// column from titleRow down.
void IoPaneLayout::Field(uint16_t index, bool current)
{
    IoBitField* f = IoDefBitFieldById(index);
    if (!f)
        return;
    const int w = IoSelectedEntry.nameWidthExtra;
    const bool active = current && IoPaneActive == 1;
    if (f->helpOffset) {
        P.SetPos(0, f->row);
        P.PutChar('*');
    }
    P.SetPos(kFieldNameColumn, f->row);
    P.SetAttr(active ? IoCellAttr::Highlight : IoCellAttr::Normal);
    P.PutStored(f->name);
    P.SetAttr(IoCellAttr::Normal);
    P.SetPos(w + kFieldColonColumn, f->row);
    P.PutString(" : ");
    // The title lines are length-prefixed pieces ending at a zero byte, one per row: 3 a b c 2 x y
    // 0 gives abc, then xy below it. A length byte is at most 255, so each piece fits in the
    // buffer with its terminator.
    if (const uint8_t* pieces = f->titleLines ? IoStringBytes(f->titleLines) : nullptr) {
        int row = f->titleRow;
        for (const uint8_t* p = pieces; *p; p += 1 + *p, ++row) {
            char piece[256];
            std::memcpy(piece, p + 1, *p);
            piece[*p] = '\0';
            P.SetPos(w + kFieldValueColumn, row);
            P.PutString(piece);
        }
    }
    // The field's bits are packed low: mask 0x30 on value 0x25 gives 2.
    uint32_t value = IoFieldValueOf(IoSelectedEntry.defaultValue, f->mask);
    P.SetPos(w + kFieldValueColumn, f->row);
    if (NoValue()) {
        P.PutString("???");
        return;
    }
    switch (f->kind) {
    case IoFieldKind::FlagShown:
    // Walks the named values from firstValue up to endValue, stopping at the first missing one. A
    // match becomes currentValue; with no match, the old value stays. FlagShown lists every name
    // at its own place, with the match highlighted or, when CopyTarget is set, marked by '_'. Flag
    // prints only the matching name, or kNoMatch at the value column.
    case IoFieldKind::Flag: {
        bool found = false;
        for (uint32_t v = f->firstValue; v < f->endValue; ++v) {
            const IoFieldValue* named = IoDefValueById(v);
            if (!named)
                break;
            bool equal = named->value == value;
            if (equal) {
                f->currentValue = static_cast<uint16_t>(v);
                found = true;
            }
            if (f->kind == IoFieldKind::FlagShown) {
                P.SetPos(w + kFieldValueColumn + named->columnOffset, named->row);
                if (P.CopyTarget)
                    P.PutChar(equal ? '_' : ' ');
                P.SetAttr(equal && !P.CopyTarget ? IoCellAttr::Highlight : IoCellAttr::Normal);
                P.PutStored(named->name);
                P.SetAttr(IoCellAttr::Normal);
            } else if (equal) {
                P.SetPos(w + kFieldValueColumn, named->row);
                P.PutStored(named->name);
            }
        }
        if (!found && f->kind == IoFieldKind::Flag)
            P.PutString(kNoMatch);
        break;
    }
    case IoFieldKind::Value: {
        char format[kIoStringCopySize], text[kIoStringCopySize];
        IoDefGetString(f->displayFormat, format);
        IoFormatFieldValue(format, value, text, sizeof text);
        P.PutString(text);
        break;
    }
    default:
        break;
    }
}

// Draws each item at its own cell. Text fields (Str, StrD) show their text cut or blank-padded to
// textWidth, so 'AB' in width 8 takes 8 cells. Other items show their name, and the loop stops at
// the first missing item.
void IoPaneLayout::Form()
{
    char text[kIoFormTextSize + 1];
    for (uint16_t i = 0; i < IoSelectedEntry.fieldCount; ++i) {
        const IoBitField* f = IoDefBitFieldById(i);
        if (!f)
            break;
        P.SetPos(f->column, f->row);
        if (f->kind == IoFieldKind::Str || f->kind == IoFieldKind::StrD) {
            IoFormFieldText(i, text);
            bool current = i == IoSelectedEntry.firstStr && IoPaneActive == 1;
            P.SetAttr(current ? IoCellAttr::Highlight : IoCellAttr::Normal);
            std::size_t length = std::strlen(text);
            for (int c = 0; c < f->textWidth; ++c)
                P.PutChar(static_cast<std::size_t>(c) < length ? text[c] : ' ');
            P.SetAttr(IoCellAttr::Normal);
        } else {
            P.PutStored(f->name);
        }
    }
}

// Row 0 holds the group's own line. Members follow from row 1 at column 3, walking firstChild and
// then each next link until 0. At most kIoMaxEntry are drawn, which also ends a walk whose links
// loop.
void IoPaneLayout::Group()
{
    char line[kIoStringCopySize * 2];
    FormatIoTreeLine(IoSelectedEntryNo, line, sizeof line, 2);
    P.SetPos(1, 0);
    P.PutString(line);
    uint16_t count = 0;
    const IoDefEntry* group = IoDefEntryById(IoSelectedEntryNo);
    for (uint16_t member = group ? group->firstChild : 0; member && count < kIoMaxEntry;) {
        ++count;
        FormatIoTreeLine(member, line, sizeof line, 1);
        // IoPaneCursor counts members from 1; if it is past the last member, IoPaneCursorEntry
        // keeps its old value.
        bool cursor = count == IoPaneCursor;
        if (cursor)
            IoPaneCursorEntry = member;
        P.SetPos(3, count);
        P.SetAttr(cursor && IoPaneActive ? IoCellAttr::Highlight : IoCellAttr::Normal);
        P.PutString(line);
        P.SetAttr(IoCellAttr::Normal);
        const IoDefEntry* entry = IoDefEntryById(member);
        member = entry ? entry->next : 0;
    }
    IoPaneMemberCount = count;
}

// Any mode other than Group or Entry leaves the cleared pane empty.
void TIOInfo::Layout()
{
    ClearCells();
    IoPaneLayout layout(*this);
    if (IoPaneMode == IoPaneShows::Group)
        layout.Group();
    else if (IoPaneMode == IoPaneShows::Entry && (IoSelectedEntry.kind & kIoKindForm))
        layout.Form();
    else if (IoPaneMode == IoPaneShows::Entry)
        layout.Register();
}
