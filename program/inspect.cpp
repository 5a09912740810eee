// Inspecting expressions: the pop-up line of an expression and the target
// that an inspect window shows, the element and member lines of that
// window, and the checks of what the window may change.
#include <cstring>

#include "engine/code_events.h"
#include "engine/codepane.h"
#include "engine/console.h"
#include "engine/handover.h"
#include "engine/strfuncs.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "program/backtrace.h"
#include "program/scopes.h"
#include "program/types.h"
#include "program/watch_internal.h"
#include "resources/message_ids.h"
#include "target/registers.h"

// The target that the inspect window shows, set by TakeInspectTarget each time ShowExpressionValue
// evaluates an expression; FormatVarLocation reads it afterwards.
InspectTargetRecord InspectTarget;

namespace {

// When the engine's key code equals this value, ShowExpressionValue leaves UiRequestArgs.a1 and a2
// as they already are instead of setting them to a cursor cell.
constexpr uint16_t kInspectKey = 0x8100;
// How many lines FindFunctionLine may search from the parsed line for the function's name.
constexpr uint32_t kFunctionSearchLines = 20;
constexpr std::size_t kPopupLineSize = 1024;

// PopupLine and PopupExpression are static because their addresses go to the interface in
// UiRequestArgs and must stay valid after ShowExpressionValue returns.
char PopupLine[kPopupLineSize];
char PopupExpression[kLineBufferSize];

// The inspect target of an evaluated value and its first shown item.
void TakeInspectTarget(const ValueRecord* v)
{
    // Cleared first, so that count, members and byteLength from an earlier target never carry
    // over; when the first shown item is none of the three kinds below, the target stays a single
    // value.
    InspectTarget = InspectTargetRecord{};
    InspectTarget.kind = kInspectSingle;
    InspectTarget.value = *v;
    const FirstShownItemRecord& item = FirstShownItem;
    if (item.kind == kShownArray && item.elementSize) {
        InspectTarget.kind = kInspectArray;
        // Elements are the item's bytes over one element's: a 40-byte array of 4-byte elements
        // gives a count of 10.
        InspectTarget.count = static_cast<uint16_t>(item.size / item.elementSize);
        InspectTarget.elementSize = item.elementSize;
    } else if (item.kind == kShownStructure) {
        InspectTarget.kind = kInspectStructure;
        InspectTarget.count = static_cast<uint16_t>(NamedMemberCount(item.members));
        InspectTarget.members = item.members;
    } else if (item.kind == kShownPointer) {
        uint32_t length;
        const uint8_t* d = TypeDescriptorBytes(ResolveTypedef(v->type), &length);
        const uint32_t t = ResolveTypedef(v->type);
        // The pointed-at type comes from bytes 3 to 6 of a pointer type's descriptor, else from
        // the resolved type number masked with 0x9F.
        const uint32_t target = d && d[0] == kPointerType ? ReadU32(d + 3) : (t & 0x9F);
        InspectTarget.kind = kInspectBlock;
        // A pointed-at type of size 0 is inspected as single bytes; the block covers the shown
        // string's length when there is one, else one element.
        InspectTarget.elementSize = TypeSizeBytes(target) ? TypeSizeBytes(target) : 1;
        InspectTarget.byteLength = item.stringLength ? item.stringLength : InspectTarget.elementSize;
    }
}

// The element at `index` of an array or of the block a pointer points at.
ValueRecord ElementOf(const InspectTargetRecord* target, int32_t index)
{
    ValueRecord element = target->value;
    // Only the kind bits are kept, so the element is read afresh from the target's place.
    element.flags &= kKindBits;
    if (target->kind == kInspectBlock) {
        // A block's element is found by dereferencing the pointer value itself at index, unlike an
        // array's, where the array object is dereferenced.
        ValueRecord pointer = target->value;
        Dereference(&pointer, index);
        return pointer;
    }
    Dereference(&element, index);
    return element;
}

// The value shown by an inspect window's item: the target itself (item
// -1), a member in member-list order or an element.
bool ItemValue(const InspectTargetRecord* target, int32_t item, ValueRecord* out)
{
    if (item < 0) {
        *out = target->value;
        if ((out->flags & kKindBits) != kValuePlain)
            out->flags &= kKindBits;   // an lvalue is read afresh
        return true;
    }
    if (target->kind == kInspectArray || target->kind == kInspectBlock) {
        *out = ElementOf(target, item);
        return true;
    }
    if (target->kind != kInspectStructure)
        return false;
    MemberInfo m;
    // A structure's items are its named members, counted in member-list order by NthMember.
    if (!NthMember(target, item, &m))
        return false;
    ValueRecord record = target->value;
    record.flags &= kKindBits;
    return MemberObject(&record, m, out);
}

// 0 when an inspect window may give the value a new one.
int IsIntegerValue(const ValueRecord& v)
{
    const uint32_t valueClass = ValueClassOf(v.type);
    // Returns 1 (no change allowed) for aggregates and functions, and for real-typed values that
    // are plain; any other value returns 0.
    if (valueClass == kClassAggregate || valueClass == kClassFunction)
        return 1;
    return IsRealType(v.type) && (v.flags & kKindBits) == kValuePlain ? 1 : 0;
}

// A function name: the code pane shows the source line that names it.
void ShowFunctionSource(const char* text)
{
    const char* cursor = text;
    std::uint32_t line = 0;
    // ParseSourceLocation leaves the file in LocationBuffer and moves cursor past the location, so
    // the text before cursor is taken as the function's name.
    if (ParseSourceLocation(&cursor, &line) == 0) {
        char file[kLocationBufferSize];
        StrCopyLen(file, LocationBuffer);
        char name[kLocationBufferSize];
        // The name is cut to fit the buffer with its terminator: at most 255 characters when the
        // buffer is 256.
        const std::size_t n = static_cast<std::size_t>(cursor - text) < sizeof name ? cursor - text : sizeof name - 1;
        std::memcpy(name, text, n);
        name[n] = '\0';
        if (const uint32_t found = FindFunctionLine(file, line, name, kFunctionSearchLines)) {
            ShowCodeAt(file, found);
            return;
        }
    }
    // Reached when the text is no location or no line nearby names the function.
    SetMessage(kStatusNoInspect, MessageTableRange);
}

// Set while the expression is the one under the code cursor: its window
// opens at the code cursor's cell, not at the command line's.
bool ExpressionAtCodeCursor = false;

}   // namespace

bool NthMember(const InspectTargetRecord* target, int32_t n, MemberInfo* member)
{
    NamedMemberWalk walk(target->members);
    // Counts only the named members that the walk yields; a negative or too large n finds none and
    // returns false.
    for (int32_t i = 0; walk.Next(member); ++i)
        if (i == n)
            return true;
    return false;
}

void FormatWatchLine(char line[], const ValueRecord* value, const char* expression)
{
    ValueRecord v = *value;
    if ((v.flags & kKindBits) != kValuePlain)
        v.flags &= kKindBits;   // an lvalue is read afresh
    // The captured line begins with a space, which the text-screen path of ShowExpressionValue
    // skips by printing from PopupLine + 1.
    BeginConsoleCapture(line);
    ConPutChar(' ');
    PrintValueDeclaration(&v);
    ConPuts(expression);
    ConPuts(" = ");
    FormatTypedValue(&v, kFormatFull);
    EndConsoleCapture();
}

void FormatArrayElementLine(char line[], const InspectTargetRecord* target, int32_t index)
{
    BeginConsoleCapture(line);
    // Reading the element runs inside GuardedRegion; the line keeps whatever the capture
    // collected.
    GuardedRegion([&] {
        ValueRecord element = ElementOf(target, index);
        ConsolePrintf("  [%ld] = ", static_cast<uint32_t>(index));
        FormatTypedValue(&element, kFormatFull);
    });
    EndConsoleCapture();
}

void FormatStructFieldLine(char line[], const InspectTargetRecord* target, uint16_t member)
{
    BeginConsoleCapture(line);
    GuardedRegion([&] {
        MemberInfo m;
        if (!NthMember(target, member, &m))
            return;
        ValueRecord record = target->value;
        record.flags &= kKindBits;
        PrintMemberValue(&record, m, kFormatFull, "", true);
    });
    EndConsoleCapture();
    // The copy of strlen(line) bytes from line + 1 moves the terminator as well, dropping the
    // newline PrintMemberValue began with.
    if (line[0] == '\n')
        std::memmove(line, line + 1, std::strlen(line));
}

int IsIntegerInspectItem(const InspectTargetRecord* target, int32_t item)
{
    // Stays 1 (no change allowed) when the item has no value or the guarded region does not
    // finish.
    int result = 1;
    GuardedRegion([&] {
        ValueRecord v;
        if (ItemValue(target, item, &v))
            result = IsIntegerValue(v);
    });
    return result;
}

int AssignInspectItem(const InspectTargetRecord* target, int32_t item, const char* text)
{
    uint16_t error = 1;
    GuardedRegion([&] {
        // The engine's error word is cleared for the assignment and restored afterwards, so the
        // caller's error state is the same after the call.
        const uint16_t saved = EngineErrorWord;
        EngineErrorWord = 0;
        ValueRecord v;
        if (ItemValue(target, item, &v))
            error = AssignCExpression(&v, InspectScopePc, text);
        EngineErrorWord = saved;
    });
    // AssignCExpression returns 0 on success; this function returns 1 then, and 0 with a message
    // otherwise.
    if (error == 0)
        return 1;
    SetMessage(kMessageBadData, MessagePlain);
    return 0;
}

int ParseIndexRange(const char* text, int32_t out[2])
{
    char first[kLineBufferSize];
    StrCopyLen(first, text);
    char* second = nullptr;
    int depth = 0;
    // Splits at the first comma outside brackets and parentheses: "a[1,2],5" splits only before 5.
    for (char* p = first; *p && second == nullptr; ++p) {
        if (*p == '(' || *p == '[')
            ++depth;
        else if (*p == ')' || *p == ']')
            --depth;
        else if (*p == ',' && depth == 0) {
            *p = '\0';
            second = p + 1;
        }
    }
    ValueRecord a, b;
    bool ok = EvaluateQuietly(&a, InspectScopePc, first) == 0 && (a.flags & kValueHeld);
    if (ok && second)
        ok = EvaluateQuietly(&b, InspectScopePc, second) == 0 && (b.flags & kValueHeld);
    if (ok) {
        out[0] = static_cast<int32_t>(a.value);
        // The range's end is one past the second index: "3,7" gives 3 and 8, a single "5" gives 5
        // and 5, and "7,3" gives 7 and 4, which fails.
        out[1] = second ? static_cast<int32_t>(b.value) + 1 : out[0];
        ok = out[1] >= out[0];
    }
    if (!ok)
        SetMessage(kMessageBadData, MessagePlain);
    return ok ? 1 : 0;
}

void ShowExpressionValue(uint16_t mode, uint32_t scope)
{
    // The expression is copied out of CommandBuffer because PopupExpression outlives this call,
    // being passed on to the interface.
    StrCopyLen(PopupExpression, CommandBuffer);
    ValueRecord v;
    ClearFirstShownItem();
    // When the text is no value or no variables are in scope, it is tried as a function name,
    // whose source line is shown.
    if (EvaluateQuietly(&v, scope, PopupExpression) != 0 || ValidityRange.variables == 0) {
        ShowFunctionSource(PopupExpression);
        return;
    }
    VariableListMode = 0;
    // Cleared again so that the first shown item is the one FormatWatchLine records;
    // TakeInspectTarget reads it, so it must run after the formatting.
    ClearFirstShownItem();
    FormatWatchLine(PopupLine, &v, PopupExpression);
    TakeInspectTarget(&v);
    // Mode 0 sends the line to the interface's inspect pop-up, and only when the engine runs as a
    // task; any other mode prints the line on the text screen's current row, then a newline and
    // the prompt.
    if (mode == 0) {
        if (EngineInputMailbox.EngineKeyCode != kInspectKey) {
            UiRequestArgs.a1 = ExpressionAtCodeCursor ? CodePane.cursorColumn : CursorCell.column;
            UiRequestArgs.a2 = ExpressionAtCodeCursor ? CodePane.cursorRow : CursorCell.row;
        }
        UiRequestArgs.a3 = reinterpret_cast<uintptr_t>(PopupLine);
        UiRequestArgs.a4 = reinterpret_cast<uintptr_t>(PopupExpression);
        if (EngineInTaskFlag) {
            UiRequestCode = RequestInspect;
            YieldToGui();
        }
        return;
    }
    ClearRowFrom(0, TextScreen.cursorRow);
    LocateCursor(0, TextScreen.cursorRow);
    ConPuts(PopupLine + 1);
    ConPutChar('\n');
    ConPutChar(PromptChar);
}

namespace {

// The scope of an expression at the code cursor: the start of the function
// that holds the cursor's line, else the PC.
uint32_t CursorLineScope()
{
    uint32_t address;
    // The scope is the start of the function that GetFrameInfo finds for the cursor line's
    // address, left in FrameFacts.
    if (GetCursorLineAddress(&address, 0, 0) && GetFrameInfo(address) != 0)
        return FrameFacts.start;
    return GetTargetPc();
}

}   // namespace

int InspectExpressionAtCursor(uint16_t flags)
{
    const uint16_t radix = DefaultRadix;
    const uint32_t scope = CursorLineScope();
    // Flag 0x8000 means the expression is already in CommandBuffer rather than under the code
    // cursor; the low byte is the display mode.
    if (!(flags & 0x8000) && !GetExpressionAtCursor(CommandBuffer, 0)) {
        SetMessage(kStatusNoInspect, MessageTableRange);
        return 0;
    }
    ExpressionAtCodeCursor = !(flags & 0x8000);
    ShowExpressionValue(flags & 0xFF, scope);
    ExpressionAtCodeCursor = false;
    // Evaluation may change the default radix; it is put back, and the screen is refreshed only
    // when it did change.
    if (DefaultRadix != radix) {
        DefaultRadix = radix;
        RequestScreenRefresh();
    }
    return 1;
}

void RegisterVariableName(uint32_t location, char (&name)[8])
{
    // Locations from kFirstFloatRegister up are named "FR" and their number above it; lower ones
    // use the register table's name, indexed modulo 32.
    if (location >= kFirstFloatRegister)
        FormatToBuffer(name, "FR%d", location - kFirstFloatRegister);
    else
        StrCopyLen(name, RegisterTable[location & 31].name);
}

void FormatVarLocation(char* buffer, std::size_t size)
{
    const ValueRecord& v = InspectTarget.value;
    const uint16_t kind = v.flags & kKindBits;
    buffer[0] = '\0';
    // Nothing is shown when there is no target, when the value is plain, or when it lies in
    // pieces.
    if (InspectTarget.kind == 0 || kind == kValuePlain || kind == kValuePieces)
        return;   // no place of its own, or a place in pieces
    uint32_t value = 0;
    uint16_t isRegister = 0;
    const uint32_t address = VariableLocation(&v, &value, &isRegister);
    if (!isRegister) {
        // A memory place shows as "(@" and eight hex digits and ")", a register place as the
        // register's name in parentheses.
        FormatToBuffer(buffer, size, "(@%08lx)", address);
        return;
    }
    char name[8];
    RegisterVariableName(v.location, name);
    FormatToBuffer(buffer, size, "(%s)", name);
}
