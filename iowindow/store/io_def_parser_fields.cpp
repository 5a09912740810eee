// The grammar inside a register and a form: flag and value fields with
// their bits, named values, title blocks, formats and help, and the form's
// texts and entry fields; pass 2 records them.
#include <algorithm>
#include <cstring>

#include "iowindow/store/io_def_format.h"
#include "iowindow/store/io_def_parser_internal.h"

namespace {

constexpr uint16_t kHelpColumn = 6;
// A block is stored as pieces, each a length byte followed by its text, and the whole must fit
// with room for a closing NUL.
constexpr std::size_t kTitleBlockSize = 132;   // the pieces with their length bytes and the NUL
constexpr int kMaxBit = 31;
// Names over 15 characters widen the entry's name column, see NoteNameWidth.
constexpr uint16_t kLongNameLength = 15, kNameColumns = 20, kNameMargin = 5;

// The field being recorded in pass 2 (null in pass 1).
IoBitField* NewField(IoFieldKind kind)
{
    // Pass 1 records no fields. Pass 2 takes slot fieldCount, and the count grows only when the
    // slot exists.
    if (IoParser.passOne)
        return nullptr;
    IoBitField* field = IoFieldForWrite(IoParser.fieldCount);
    if (!field)
        return nullptr;
    ++IoParser.fieldCount;
    *field = IoBitField{};
    field->kind = kind;
    field->row = IoParser.row;
    return field;
}

// The pass-2 step could not get its record: the store is full (recorded).
bool Recorded(const void* record) { return IoParser.passOne || record != nullptr; }

// '(' N [ '-' M ] { ',' N [ '-' M ] } ')'
bool ParseBits(uint32_t* mask)
{
    *mask = 0;
    // Bit numbers run from 0 to 31 and a range may be written either way. For example, "(7-4, 0)"
    // gives bits 4 to 7 and bit 0, mask 0xF1.
    if (!Want('('))
        return false;
    for (;;) {
        // A bit over 31 would shift past the 32-bit mask, so it is a syntax error.
        if (Token() != TokNumber || IoLex.number > kMaxBit)
            return Syntax();
        uint32_t low = IoLex.number, high = low;
        if (!Next())
            return false;
        if (Token() == '-') {
            if (!Next())
                return false;
            if (Token() != TokNumber || IoLex.number > kMaxBit)
                return Syntax();
            high = IoLex.number;
            if (!Next())
                return false;
        }
        if (low > high)
            std::swap(low, high);
        for (uint32_t bit = low; bit <= high; ++bit)
            *mask |= 1u << bit;
        if (Token() != ',')
            return Want(')');
        if (!Next())
            return false;
    }
}

// `title` ':' STRING ',' { STRING ',' }: one text of pieces.
bool ParseTitleBlock(IoBitField* field)
{
    if (!Next() || !Want(':'))
        return false;
    if (Token() != TokString)
        return Syntax();
    uint8_t pieces[kTitleBlockSize];
    std::size_t used = 0;
    // titleRow is set only by the field's first title block; a later block keeps it.
    if (field && field->titleLines == 0)
        field->titleRow = IoParser.row;
    while (Token() == TokString) {
        // Each piece needs its length byte and its text, and one byte stays free for the NUL. A
        // 10-byte string at used 0 needs 12 of the 132 bytes.
        if (used + 1 + IoLex.textLength + 1 > kTitleBlockSize) {
            IoDefSetError(IoDefErrorCode::TooLong);
            return false;
        }
        pieces[used++] = static_cast<uint8_t>(IoLex.textLength);
        std::memcpy(pieces + used, IoLex.text, IoLex.textLength);
        used += IoLex.textLength;
        // Each title string takes one screen row.
        ++IoParser.row;
        if (!Next() || !Want(','))
            return false;
    }
    // Pass 1 only checks the syntax.
    if (!field)
        return true;
    // A second block of the field continues the first one's text.
    if (const uint8_t* earlier = field->titleLines ? IoStringBytes(field->titleLines) : nullptr) {
        std::size_t before = std::strlen(reinterpret_cast<const char*>(earlier));
        if (before + used + 1 > kTitleBlockSize) {
            IoDefSetError(IoDefErrorCode::TooLong);
            return false;
        }
        // The new pieces are moved up with memmove because the two ranges can overlap, and the
        // earlier block's bytes go in front of them.
        std::memmove(pieces + before, pieces, used);
        std::memcpy(pieces, earlier, before);
        used += before;
    }
    field->titleLines = IoStoreString(reinterpret_cast<const char*>(pieces), used);
    // The field row moves below the title lines, so its values and help are placed under them.
    field->row = IoParser.row;
    return field->titleLines != 0;
}

// NUMBER ':' STRING, then ';' (the last) or ',' (more).
bool ParseNumberedValue(IoBitField* field, uint16_t* columnOffset, bool* last)
{
    uint32_t value = IoLex.number;
    if (!Next() || !Want(':'))
        return false;
    if (Token() != TokString)
        return Syntax();
    if (field) {
        IoFieldValue* record = IoValueForWrite(IoParser.valueCount);
        if (!record)
            return false;
        // Each value after a field's first is linked from the one before it; the first value
        // (index firstValue) has no predecessor to link.
        if (IoParser.valueCount > field->firstValue)
            IoDefValueById(IoParser.valueCount - 1)->next = static_cast<uint16_t>(IoParser.valueCount);
        *record = IoFieldValue{*columnOffset, IoParser.row, value, StoreTokenText(), 0};
        *columnOffset = static_cast<uint16_t>(*columnOffset + IoLex.textLength + 2);
        ++IoParser.valueCount;
    }
    if (!Next())
        return false;
    *last = Token() == ';';
    // ';' ends the value list and the token after it is read; ',' means more values follow.
    return *last ? Next() : Want(',');
}

bool ParseFlagValues(IoBitField* field)
{
    uint16_t columnOffset = 0;
    // Title blocks may come between values; the loop ends only at a value followed by ';'.
    for (bool last = false; !last;) {
        if (Token() == TokTitle) {
            if (!ParseTitleBlock(field))
                return false;
        } else if (Token() == TokNumber) {
            if (!ParseNumberedValue(field, &columnOffset, &last))
                return false;
        } else {
            return Syntax();
        }
    }
    // endValue is one past the field's last value.
    if (field)
        field->endValue = static_cast<uint16_t>(IoParser.valueCount);
    ++IoParser.row;
    return true;
}

void NoteNameWidth(IoDefEntry& entry, const IoBitField* field)
{
    if (!field)
        return;
    char name[kIoStringCopySize];
    IoDefGetString(field->name, name);
    uint16_t length = static_cast<uint16_t>(std::strlen(name));
    // Example: an 18-character name gives 18 + 5 - 20 = 3 extra columns. The entry keeps the
    // largest of these over its fields.
    if (length > kLongNameLength)
        entry.nameWidthExtra = std::max<uint16_t>(entry.nameWidthExtra, length + kNameMargin - kNameColumns);
}

// The field's name (STRING) after its bits.
bool TakeFieldName(IoBitField* field)
{
    if (Token() != TokString)
        return Syntax();
    if (field && !(field->name = StoreTokenText()))
        return false;
    return Next();
}

bool ParseFlagField(IoDefEntry& entry)
{
    IoFieldKind kind = IoFieldKind::Flag;
    if (!Next())
        return false;
    if (Token() == ':') {
        if (!Next())
            return false;
        // Only the first letter is checked, so any identifier beginning with S or s selects the
        // shown kind.
        if (Token() != TokIdent || (IoLex.text[0] != 'S' && IoLex.text[0] != 's'))
            return Syntax();
        kind = IoFieldKind::FlagShown;
        if (!Next())
            return false;
    }
    uint32_t mask = 0;
    if (!ParseBits(&mask))
        return false;
    IoBitField* field = NewField(kind);
    if (!Recorded(field))
        return false;
    if (field) {
        field->mask = mask;
        // The field's values start at the next free value index, and its current value is the
        // first one.
        field->firstValue = field->currentValue = static_cast<uint16_t>(IoParser.valueCount);
    }
    if (!TakeFieldName(field) || !Want('=') || !ParseFlagValues(field))
        return false;
    NoteNameWidth(entry, field);
    return true;
}

// ( `put` | `get` ) ':' BRACKET
bool ParseFormat(IoBitField* field)
{
    uint16_t which = Token();
    if (which != TokPut && which != TokGet)
        return Syntax();
    if (!Next() || !Want(':'))
        return false;
    if (Token() != TokBracket)
        return Syntax();
    if (which == TokPut) {
        // Holds the longest bracket text, the inserted 'l' and the NUL.
        char converted[kIoTokenTextSize + 3];
        // A `put` text that IoConvertPutFormat refuses is reported as a syntax error.
        if (!IoConvertPutFormat(IoLex.text, converted, sizeof converted))
            return Syntax();
        if (field && !(field->displayFormat = IoStoreString(converted, std::strlen(converted))))
            return false;
    } else if (field && !(field->entryFormat = StoreTokenText())) {
        return false;
    }
    return Next();
}

bool ParseValueField(IoDefEntry& entry)
{
    uint32_t mask = 0;
    if (!Next() || !ParseBits(&mask))
        return false;
    IoBitField* field = NewField(IoFieldKind::Value);
    if (!Recorded(field))
        return false;
    if (field)
        field->mask = mask;
    if (!TakeFieldName(field) || !Want('=') || !ParseFormat(field))
        return false;
    // More formats may follow after commas; in pass 2 a later one of the same kind replaces the
    // stored reference.
    while (Token() == ',')
        if (!Next() || !ParseFormat(field))
            return false;
    if (!Want(';'))
        return false;
    ++IoParser.row;
    NoteNameWidth(entry, field);
    return true;
}

bool ParseFieldHelp()
{
    // In pass 2 a help with no field before it is a syntax error. Pass 1 does not count fields, so
    // it skips this check.
    if (!IoParser.passOne && IoParser.fieldCount == 0)
        return Syntax();
    IoHelpSpan span{};
    if (!ParseHelp(&span))
        return false;
    // The help belongs to the most recently recorded field and is shown on the row below it.
    if (IoBitField* field = IoParser.passOne ? nullptr : IoDefBitFieldById(IoParser.fieldCount - 1)) {
        field->helpOffset = span.offset;
        field->helpWidth = span.width;
        field->helpLines = span.lines;
        field->helpColumn = kHelpColumn;
        field->helpRow = static_cast<uint16_t>(field->row + 1);
    }
    return true;
}

bool ParseFormEntryField(IoFieldKind kind, uint16_t* column, uint16_t row)
{
    uint32_t first = 0, width = 0;
    if (!Next() || !Want('('))
        return false;
    if (Token() != TokNumber)
        return Syntax();
    first = IoLex.number;
    if (!Next() || !Want(','))
        return false;
    if (Token() != TokNumber)
        return Syntax();
    width = IoLex.number;
    if (!Next() || !Want(')'))
        return false;
    IoBitField* field = NewField(kind);
    if (!Recorded(field))
        return false;
    if (field) {
        field->column = *column;
        field->row = row;
        // The first number is kept in 16 bits, so larger values are cut.
        field->widthOrAddress = static_cast<uint16_t>(first);
        field->textWidth = static_cast<uint16_t>(width);
    }
    *column = static_cast<uint16_t>(*column + width);
    return true;
}

}   // namespace

bool ParseRegisterFields(IoDefEntry& entry)
{
    // Cleared in pass 2 so the width from an earlier re-read of the entry does not carry over.
    if (!IoParser.passOne)
        entry.nameWidthExtra = 0;
    while (Token() != '}') {
        bool parsed = Token() == TokFlag ? ParseFlagField(entry)
            : Token() == TokValue        ? ParseValueField(entry)
            : Token() == TokHelp         ? ParseFieldHelp()
                                         : Syntax();
        if (!parsed)
            return false;
    }
    // fieldCount starts at 0 for each re-read, so it is the number of this entry's fields.
    if (!IoParser.passOne)
        entry.fieldCount = static_cast<uint16_t>(IoParser.fieldCount);
    // Consumes the closing '}'.
    return Next();
}

bool ParseFormItems(IoDefEntry& entry)
{
    // Form items start at column 1, row 0, placed by these local counters and not by IoParser.row.
    uint16_t column = 1, row = 0;
    uint32_t firstStr = 0;
    bool strSeen = false;
    while (Token() != '}') {
        switch (Token()) {
        case TokEnd:
            return Syntax();
        case TokString: {
            IoBitField* field = NewField(IoFieldKind::Text);
            if (!Recorded(field))
                return false;
            if (field) {
                field->column = column;
                field->row = row;
                field->textWidth = IoLex.textLength;
                if (!(field->name = StoreTokenText()))
                    return false;
            }
            // A text item moves the column by its length, so the next item follows it directly.
            column = static_cast<uint16_t>(column + IoLex.textLength);
            if (!Next())
                return false;
            break;
        }
        case TokStr:
        case TokStrd: {
            IoFieldKind kind = Token() == TokStr ? IoFieldKind::Str : IoFieldKind::StrD;
            // firstStr is the field index of the form's first str field; it stays 0 when there is
            // none.
            if (kind == IoFieldKind::Str && !strSeen) {
                strSeen = true;
                firstStr = IoParser.fieldCount;
            }
            if (!ParseFormEntryField(kind, &column, row))
                return false;
            break;
        }
        // CR starts a new row at column 1.
        case TokCr:
            ++row;
            column = 1;
            if (!Next())
                return false;
            break;
        default:   // ',' and anything else between the items is skipped
            if (!Next())
                return false;
            break;
        }
    }
    // Pass 2 only; pass 1 leaves the entry's field data unset.
    if (!IoParser.passOne) {
        entry.fieldCount = static_cast<uint16_t>(IoParser.fieldCount);
        entry.firstStr = static_cast<uint16_t>(firstStr);
    }
    return Next();
}
