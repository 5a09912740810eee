// The grammar of the entry tree: lists, groups, registers with their
// attributes, forms, entry help; pass 1 records the entries.
#include <algorithm>
#include <cstring>

#include "iowindow/store/io_def_parser.h"
#include "iowindow/store/io_def_parser_internal.h"
#include "iowindow/store/io_preprocessor.h"
#include "target/config_file.h"

IoParserState IoParser;

namespace {

// Entry help goes to column 6, row 3.
constexpr uint16_t kHelpColumn = 6, kEntryHelpRow = 3;
constexpr uint16_t kFirstFieldRow = 4;   // rows 0-3: heading, address, data, separator

bool ParseList(uint16_t parent, uint16_t depth, bool inBraces);

// A new entry linked behind `previous`, or as the parent's first child.
uint16_t NewEntry(uint16_t parent, uint16_t previous)
{
    // Entries are numbered from 1 (IoDefParseFile sets nextEntry to 1), so 0 can mean failure or
    // no link.
    uint16_t number = IoParser.nextEntry;
    IoDefEntry* entry = IoEntryForWrite(number);
    if (!entry)
        return 0;
    ++IoParser.nextEntry;
    *entry = IoDefEntry{};
    // New entries start collapsed.
    entry->collapsed = 1;
    // back points to the previous sibling, or to the parent for a first child; a top-level first
    // entry has back 0.
    if (previous) {
        IoDefEntryById(previous)->next = number;
        entry->back = previous;
    } else if (parent) {
        IoDefEntryById(parent)->firstChild = number;
        entry->back = parent;
    }
    return number;
}

// IDENT ':' STRING '=' '{' at the entry's name.
bool ParseHeading(IoDefEntry* entry, uint16_t depth)
{
    if (Token() != TokIdent)
        return Syntax();
    if (IoParser.passOne) {
        entry->name = StoreTokenText();
        // The offset of the name, where pass 2 seeks back to read this heading again.
        entry->sourceOffset = IoLex.identifierStart;
        entry->depth = depth;
    }
    if (!Next() || !Want(':'))
        return false;
    if (Token() != TokString)
        return Syntax();
    if (IoParser.passOne)
        entry->title = StoreTokenText();
    // The heading ends after '{', so the caller starts at the body's first token.
    return Next() && Want('=') && Want('{');
}

bool TakeNumber(uint32_t* value)
{
    if (Token() != TokNumber)
        return Syntax();
    *value = IoLex.number;
    return Next();
}

// NUMBER [ ',' NUMBER ] of `address` and `offset`.
bool ParseAddresses(IoDefEntry& entry, uint32_t base)
{
    uint32_t first = 0, second = 0;
    if (!Next() || !TakeNumber(&first))
        return false;
    bool both = Token() == ',';
    if (both && (!Next() || !TakeNumber(&second)))
        return false;
    if (IoParser.passOne) {
        // The address is ORed with the base: offset 0x20 with a base of 0x1000 gives 0x1020. The
        // second number is stored without the base.
        entry.address = first | base;
        if (both) {
            entry.secondAddress = second;
            entry.kind |= kIoKindSecondAddress;
        }
    }
    return true;
}

bool ParseValid(IoDefEntry& entry)
{
    uint32_t readMask = 0, writeMask = 0;
    if (!Next() || !TakeNumber(&readMask))
        return false;
    // A ':' and an identifier starting with N or n set both the no-auto-read and the no-value kind
    // bits.
    bool noAuto = Token() == ':';
    if (noAuto) {
        if (!Next())
            return false;
        if (Token() != TokIdent || (IoLex.text[0] != 'N' && IoLex.text[0] != 'n'))
            return Syntax();
        if (!Next())
            return false;
    }
    if (!Want(',') || !TakeNumber(&writeMask))
        return false;
    if (IoParser.passOne) {
        entry.readMask = readMask;
        entry.writeMask = writeMask;
        if (noAuto)
            entry.kind |= kIoKindNoAutoRead | kIoKindNoValue;
    }
    return true;
}

bool ParseSize(IoDefEntry& entry)
{
    if (!Next())
        return false;
    // byte, word and long give 1, 2 and 4; any other token is a syntax error.
    uint16_t size = Token() == TokByte ? 1 : Token() == TokWord ? 2 : Token() == TokLong ? 4 : 0;
    if (size == 0)
        return Syntax();
    if (IoParser.passOne)
        entry.size = size;
    return Next();
}

bool ParseAttribute(IoDefEntry& entry)
{
    switch (Token()) {
    case TokDefault: {
        uint32_t value = 0;
        if (!Next() || !TakeNumber(&value))
            return false;
        if (IoParser.passOne)
            entry.defaultValue = value;
        return true;
    }
    case TokRead:
    // read and write are consumed with nothing recorded.
    case TokWrite:
        return Next();
    case TokSize:
        return ParseSize(entry);
    case TokValid:
        return ParseValid(entry);
    case TokAddress:
        return ParseAddresses(entry, 0);
    case TokOffset:
        return ParseAddresses(entry, TargetConfig.basePio);
    default:
        return Syntax();
    }
}

// Syntax: heading, attributes each ended by ';' up to '}', then ',' '{', the field list with its
// '}', and ';'.
bool ParseRegisterBody(IoDefEntry& entry, uint16_t depth)
{
    if (!ParseHeading(&entry, depth))
        return false;
    while (Token() != '}') {
        if (!ParseAttribute(entry) || !Want(';'))
            return false;
    }
    return Next() && Want(',') && Want('{') && ParseRegisterFields(entry) && Want(';');
}

bool ParseFormBody(IoDefEntry& entry, uint16_t depth)
{
    // The kind is set in pass 1; pass 2 picks the form path from this stored bit.
    if (IoParser.passOne)
        entry.kind = kIoKindForm;
    return ParseHeading(&entry, depth) && ParseFormItems(entry) && Want(';');
}

bool ParseGroup(uint16_t number, uint16_t depth)
{
    IoDefEntry* entry = IoDefEntryById(number);
    // A group's children are parsed one level deeper inside its braces. Pass 2 refuses groups, so
    // they are only read in pass 1.
    entry->kind = kIoKindGroup;
    return Next() && ParseHeading(entry, depth) && ParseList(number, static_cast<uint16_t>(depth + 1), true) &&
        Want('}') && Want(';');
}

bool ParseItem(uint16_t number, uint16_t depth)
{
    IoDefEntry* entry = IoDefEntryById(number);
    // '$' starts a group and '%' a form; anything else is parsed as a register. An optional help
    // may follow any item.
    bool parsed = Token() == '$' ? ParseGroup(number, depth)
        : Token() == '%'         ? Next() && ParseFormBody(*entry, depth)
                                 : ParseRegisterBody(*entry, depth);
    if (!parsed || Token() != TokHelp)
        return parsed;
    IoHelpSpan span{};
    if (!ParseHelp(&span))
        return false;
    entry->helpOffset = span.offset;
    entry->helpWidth = span.width;
    entry->helpLines = span.lines;
    entry->helpColumn = kHelpColumn;
    entry->helpRow = kEntryHelpRow;
    return true;
}

bool ParseList(uint16_t parent, uint16_t depth, bool inBraces)
{
    uint16_t previous = 0;
    for (;;) {
        uint16_t t = Token();
        // A list goes on while the token is '$' or an identifier. '%' can start only the first
        // item of a list.
        if (!(t == '$' || t == TokIdent || (previous == 0 && t == '%')))
            break;
        uint16_t number = NewEntry(parent, previous);
        if (!number || !ParseItem(number, depth))
            return false;
        previous = number;
    }
    // A list needs at least one item. An empty list at the top level at end of file records NoItem
    // first, and since the first error wins, the Syntax call that follows does not replace it.
    if (previous)
        return true;
    if (!inBraces && Token() == TokEnd && !IoDefErrorRecorded())
        IoDefSetError(IoDefErrorCode::NoItem);
    return Syntax();
}

}   // namespace

IoStringRef StoreTokenText() { return IoStoreString(IoLex.text, IoLex.textLength); }

bool ParseHelp(IoHelpSpan* span)
{
    if (!Next() || !Want('='))
        return false;
    if (Token() != TokString)
        return Syntax();
    *span = {IoLex.tokenStart, 0, 0};
    for (;;) {
        if (Token() != TokString)
            return Syntax();
        span->width = std::max<uint16_t>(span->width, IoLex.textLength);
        ++span->lines;
        if (!Next())
            return false;
        if (Token() != ',')
            return Want(';');
        if (!Next())
            return false;
    }
}

int IoDefParseFile()
{
    IoParser = IoParserState{true, 1, 0, 0, 0};
    IoLex.inParse = true;
    IoLexStart(0, 1);
    // Anything left after the top-level list is a syntax error.
    if (ParseList(0, 0, false) && Token() != TokEnd)
        Syntax();
    // Called whether or not the parse succeeded.
    IoMarkPassOneStrings();
    IoLex.inParse = false;
    // Clearing passOne lets later NewField and pass-2 steps record fields and values.
    IoParser.passOne = false;
    return IoDefErrorRecorded() ? -1 : 0;
}

int IoDefParseEntryBody(uint16_t number)
{
    IoDefEntry* entry = IoStoreLoaded() ? IoDefEntryById(number) : nullptr;
    // A re-read starts clean: an error of the previous selection's re-read
    // does not block this one (a failed load has no entries to re-read).
    if (IoStoreLoaded())
        IoDefClearError();
    // A group has no body to re-read, and a negative PreprocessorOutput means there is no file to
    // seek in, so both give Internal.
    if (!entry || (entry->kind & kIoKindGroup) || PreprocessorOutput() < 0) {
        IoDefSetError(IoDefErrorCode::Internal);
        return -1;
    }
    IoRewindToPassTwoStrings();
    // Pass 2 counts fields and values from 0, and register rows start at kFirstFieldRow.
    IoParser = IoParserState{false, 0, 0, 0, kFirstFieldRow};
    IoLex.inParse = true;
    // The line is counted from the file start, so errors in the re-read carry the right line.
    IoLexStart(entry->sourceOffset, IoLineAtOffset(entry->sourceOffset));
    if (entry->kind & kIoKindForm)
        ParseFormBody(*entry, entry->depth);
    else
        ParseRegisterBody(*entry, entry->depth);
    IoLex.inParse = false;
    return IoDefErrorRecorded() ? -1 : 0;
}

void IoHelpSeek(uint32_t offset)
{
    IoLex.inParse = false;
    IoLexStart(offset, 0);
}

int IoHelpNextLine(char* buffer, std::size_t size)
{
    // A size of 0 leaves no room even for the NUL, so nothing is written.
    if (size == 0)
        return 1;
    bool isString = Token() == TokString;
    // Longer strings are cut to size - 1 bytes.
    std::size_t length = isString ? std::min<std::size_t>(IoLex.textLength, size - 1) : 0;
    std::memcpy(buffer, IoLex.text, length);
    buffer[length] = '\0';
    // Returns 0 only when a ',' and another string follow. For help = "a","b"; the first call
    // copies "a" and returns 0, and the second copies "b", meets ';' and returns 1.
    if (!isString || !Next() || Token() != ',')
        return 1;
    return Next() && Token() == TokString ? 0 : 1;
}
