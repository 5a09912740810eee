// Expandable lines of the watch and local lists: their marks, the member,
// element and target lines that an expanded line is followed by, and the
// flags of later lines kept across an expansion or a collapse.
#include <cstring>

#include "engine/console.h"
#include "engine/strfuncs.h"
#include "program/types.h"
#include "program/watch_internal.h"
#include "target/registers.h"

namespace {

// Children at this level or deeper are never made expandable.
constexpr uint8_t kMaxLevel = 16;
constexpr unsigned kMaxArrayChildren = kListFill;

// Saved flag blocks still held, so FreeExpansionBlocks can free those that RestoreChildFlags never
// released; a block beyond this array's room is still returned but not tracked.
uint8_t* HeldBlocks[kMaxLevel + 2];
unsigned HeldBlockCount;

uint8_t* HoldBlock()
{
    auto* block = static_cast<uint8_t*>(AllocMem(kListLines));
    if (block && HeldBlockCount < sizeof HeldBlocks / sizeof HeldBlocks[0])
        HeldBlocks[HeldBlockCount++] = block;
    return block;
}

void ReleaseBlock(uint8_t* block)
{
    for (unsigned i = 0; i < HeldBlockCount; ++i)
        if (HeldBlocks[i] == block) {
            HeldBlocks[i] = HeldBlocks[--HeldBlockCount];
            break;
        }
    FreeMem(block);
}

// One child line: indented to its level, then the declaration, the name,
// " = " and the value of its expression.
void FormatChildLine(char* line, uint8_t level, const char* expression, const char* name)
{
    BeginConsoleCapture(line);
    // MarkColumn(level) + 1 spaces are written, so the mark column holds a space that
    // MarkExpandable overwrites with '+' or '-'.
    for (unsigned i = 0; i <= MarkColumn(level); ++i)
        ConPutChar(' ');
    ValueRecord v;
    if (EvaluateQuietly(&v, GetTargetPc(), expression) == 0) {
        PrintValueDeclaration(&v);
        ConPuts(name);
        ConPuts(" = ");
        FormatTypedValue(&v, kFormatFull);
    } else {
        ConPuts(name);
        ConPuts(" = ???");
    }
    EndConsoleCapture();
}

// Adds one child at *next; 1 when the list is full.
int AddChild(LineList& list, unsigned* next, const char* expression, const char* name, uint8_t level)
{
    // The list is full when *next reaches kListFill; each caller stops adding children on a result
    // of 1.
    if (*next >= kListFill)
        return 1;
    const unsigned i = (*next)++;
    LineListRecord& r = list.records[i];
    r.level = level;
    StrCopyLen(r.expression, expression);
    ClearFirstShownItem();
    FormatChildLine(list.lines[i], level, r.expression, name);
    if (FirstShownItem.kind == kShownNone || level >= kMaxLevel) {
        r.flags = 0;
        return 0;
    }
    // Copied because the children added by ExpandListLine clear and refill FirstShownItem.
    const FirstShownItemRecord item = FirstShownItem;
    uint8_t* block = MarkExpandable(list, i);
    if (!(r.flags & kLineExpanded))
        return 0;
    // The children go in from *next onwards; the flags saved in the block are then put back on the
    // records that follow the children.
    const int full = ExpandListLine(list, next, item, r.expression, static_cast<uint8_t>(level + 1));
    RestoreChildFlags(list, i, *next, block);
    return full;
}

bool IsSimpleExpression(const char* text)
{
    // Only identifier characters, '.', brackets and "->" count as simple; anything else, such as a
    // space or a lone '-', needs parentheses before a member or index is added.
    for (const char* p = text; *p; ++p) {
        if (IsCIdentChar(static_cast<unsigned char>(*p)) || *p == '.' || *p == '[' || *p == ']')
            continue;
        if (p[0] == '-' && p[1] == '>') {
            ++p;
            continue;
        }
        return false;
    }
    return true;
}

}   // namespace

// The column of a line's expansion mark: level 0 gives column 1, level 1 gives 3, and level 2
// gives 5.
unsigned MarkColumn(uint8_t level) { return level == 0 ? 1 : 3 + 2 * (level - 1u); }

uint8_t* MarkExpandable(LineList& list, unsigned index)
{
    LineListRecord& r = list.records[index];
    const bool toggled = (r.flags & kLineToggle) != 0;
    // A pending toggle flips the expanded state and is consumed; a line whose expression is as
    // long as kParentExpressionLimit or longer is never left expanded.
    if (toggled)
        r.flags = static_cast<uint8_t>((r.flags ^ kLineExpanded) & ~kLineToggle);
    r.flags = static_cast<uint8_t>((r.flags & ~kLineUnreadable) | kLineExpandable);
    if ((r.flags & kLineExpanded) && std::strlen(r.expression) >= kParentExpressionLimit)
        r.flags &= static_cast<uint8_t>(~kLineExpanded);
    const bool expanded = (r.flags & kLineExpanded) != 0;
    const unsigned column = MarkColumn(r.level);
    if (column < kListLineSize)
        list.lines[index][column] = expanded ? '-' : '+';
    if (expanded && toggled) {
        // On expanding, the flags of every later record are saved in a held block and cleared, so
        // the new children start with clear flags; the caller puts the saved flags back after the
        // children through RestoreChildFlags.
        uint8_t* block = HoldBlock();
        for (unsigned k = index + 1; k < kListLines; ++k) {
            if (block)
                block[k - index - 1] = list.records[k].flags;
            list.records[k].flags = 0;
        }
        return block;
    }
    if (!expanded && toggled) {
        // On collapsing, the records that follow at a deeper level, within the list's count, are
        // the line's children and are removed.
        unsigned deeper = 0;
        while (index + 1 + deeper < kListLines && list.records[index + 1 + deeper].level > r.level &&
               index + 1 + deeper < list.count)
            ++deeper;
        RemoveRecords(list, index + 1, deeper);
    }
    return nullptr;
}

void RemoveRecords(LineList& list, unsigned from, unsigned count)
{
    if (count == 0)
        return;
    // Only flags and levels move up by count; records freed at the end get 0 for both.
    for (unsigned k = from; k < kListLines; ++k) {
        const unsigned source = k + count;
        list.records[k].flags = source < kListLines ? list.records[source].flags : 0;
        list.records[k].level = source < kListLines ? list.records[source].level : 0;
    }
    list.count = static_cast<uint16_t>(list.count > count ? list.count - count : 0);
}

void RestoreChildFlags(LineList& list, unsigned parent, unsigned end, uint8_t* block)
{
    if (block == nullptr)
        return;
    // block[k] holds the flags of the record that followed the parent by k + 1 before the
    // expansion, and it goes to the record at end + k.
    for (unsigned k = 0; end + k < kListLines && parent + 1 + k < kListLines; ++k)
        list.records[end + k].flags = block[k];
    ReleaseBlock(block);
}

void FreeExpansionBlocks()
{
    // Frees every block still held, whether or not its flags were ever restored.
    while (HeldBlockCount > 0)
        FreeMem(HeldBlocks[--HeldBlockCount]);
}

int ExpandListLine(LineList& list, unsigned* next, const FirstShownItemRecord& item, const char* expression,
                   uint8_t level)
{
    char child[kExpressionTextSize];
    char name[kExpressionTextSize];
    // A pointer gets one child, its dereference, named by that expression; a structure gets one
    // child for each named member; anything else is taken as an array.
    if (item.kind == kShownPointer) {
        FormatNamedWatchLine(child, sizeof child, expression, -1);
        return AddChild(list, next, child, child, level);
    }
    if (item.kind == kShownStructure) {
        NamedMemberWalk walk(item.members);
        MemberInfo m;
        while (walk.Next(&m)) {
            if (m.nameLength == 0)
                continue;
            FormatMemberLine(child, sizeof child, expression, m);
            const std::size_t n = m.nameLength < sizeof name ? m.nameLength : sizeof name - 1;
            std::memcpy(name, m.name, n);
            name[n] = '\0';
            if (AddChild(list, next, child, name, level))
                return 1;
        }
        return 0;
    }
    // An element size of 0 gives no children; at most kMaxArrayChildren elements are listed.
    const uint32_t count = item.elementSize ? item.size / item.elementSize : 0;
    for (uint32_t i = 0; i < count && i < kMaxArrayChildren; ++i) {
        FormatNamedWatchLine(child, sizeof child, expression, static_cast<int32_t>(i));
        FormatToBuffer(name, "[%ld]", i);
        if (AddChild(list, next, child, name, level))
            return 1;
    }
    return 0;
}

void FormatMemberLine(char out[], std::size_t size, const char* parent, const MemberInfo& member)
{
    char name[256];
    const std::size_t n = member.nameLength < sizeof name ? member.nameLength : sizeof name - 1;
    std::memcpy(name, member.name, n);
    name[n] = '\0';
    // "*p" gives "p->m", "*(a+b)" gives "(a+b)->m", "s" gives "s.m", and "a+b" gives "(a+b).m".
    if (parent[0] == '*' && IsSimpleExpression(parent + 1))
        FormatToBuffer(out, size, "%s->%s", parent + 1, name);
    else if (parent[0] == '*')
        FormatToBuffer(out, size, "(%s)->%s", parent + 1, name);
    else if (IsSimpleExpression(parent))
        FormatToBuffer(out, size, "%s.%s", parent, name);
    else
        FormatToBuffer(out, size, "(%s).%s", parent, name);
}

void FormatNamedWatchLine(char out[], std::size_t size, const char* parent, int32_t index)
{
    const bool simple = IsSimpleExpression(parent);
    // An index below 0 gives a dereference, "*p" or "*(a+b)"; any other index gives "a[3]" or
    // "(a+b)[3]".
    if (index < 0)
        FormatToBuffer(out, size, simple ? "*%s" : "*(%s)", parent);
    else
        FormatToBuffer(out, size, simple ? "%s[%ld]" : "(%s)[%ld]", parent, index);
}
