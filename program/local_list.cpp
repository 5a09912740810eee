// The local window's lines: the variables of the frame at the PC, each
// with its expandable member lines, and the views (top line, cursor row,
// expanded lines) of the last five functions left, given back when the PC
// comes back to one of them.
#include <cstring>

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/strfuncs.h"
#include "engine/task.h"
#include "program/frame_context.h"
#include "program/scopes.h"
#include "program/variable_lines.h"
#include "program/watch_internal.h"
#include "target/registers.h"
#include "target/run_control.h"

// Bit kShowPlace (1) puts each variable's place (a frame offset, a register or an address) before
// its name on its line.
uint16_t LocalWindowFlags;

namespace {

constexpr unsigned kViews = 5;
constexpr unsigned kViewLines = 10;
constexpr uint16_t kShowPlace = 1;

// A function's remembered view: lines[n] is the list index whose flags were flags[n].
struct LocalView {
    uint32_t scope;   // number + 1 of the frame's scope, 0 free
    uint16_t topLine;
    uint16_t cursorRow;
    uint8_t lines[kViewLines];
    uint8_t flags[kViewLines];   // ended by a 0 flag when fewer
};

// Newest first: a remembered view goes in at slot 0 and pushes the oldest out of slot 4.
LocalView Views[kViews];
uint32_t PreviousScope;
// The cursor row that a function without a remembered view starts on: the row last left in a view
// that was not kept.
uint16_t DefaultCursorRow;

int FindView(uint32_t scope)
{
    for (unsigned i = 0; i < kViews; ++i)
        if (scope && Views[i].scope == scope)
            return static_cast<int>(i);
    return -1;
}

void RemoveView(int i)
{
    for (unsigned k = static_cast<unsigned>(i); k + 1 < kViews; ++k)
        Views[k] = Views[k + 1];
    Views[kViews - 1] = LocalView{};
}

// The previous function's view is remembered when it had one.
void RememberPreviousView(uint16_t top, uint16_t cursor)
{
    // An older view of the same function is dropped first, so a scope is never kept twice.
    if (const int old = FindView(PreviousScope); old >= 0)
        RemoveView(old);
    LocalView view{PreviousScope, top, cursor, {}, {}};
    unsigned n = 0;
    for (unsigned i = 0; i < LocalLines.count && n < kViewLines; ++i) {
        // Only lines with a flag in the low seven bits are kept, the first ten in list order.
        if (LocalLines.records[i].flags & 0x7F) {
            view.lines[n] = static_cast<uint8_t>(i);
            view.flags[n++] = LocalLines.records[i].flags;
        }
    }
    if ((n == 0 && top == 0) || PreviousScope == 0) {
        DefaultCursorRow = cursor;
        return;
    }
    for (unsigned k = kViews - 1; k > 0; --k)
        Views[k] = Views[k - 1];
    Views[0] = view;
}

void EnterScope(uint32_t scope, uint16_t* topLine, uint16_t* cursorRow)
{
    // The old view is taken before the records are cleared below, as it reads their flags.
    RememberPreviousView(*topLine, *cursorRow);
    *topLine = 0;
    *cursorRow = DefaultCursorRow;
    std::memset(LocalLines.records, 0, kListLines * sizeof(LineListRecord));
    // A remembered view puts its flags back at its line indexes, so AddVariableLine expands those
    // lines again on this fill.
    if (const int i = FindView(scope); i >= 0) {
        const LocalView& view = Views[i];
        for (unsigned n = 0; n < kViewLines && view.flags[n]; ++n)
            LocalLines.records[view.lines[n]].flags = view.flags[n];
        *topLine = view.topLine;
        *cursorRow = view.cursorRow;
    }
    PreviousScope = scope;
}

void PrintPlace(const ValueRecord* v)
{
    const uint16_t kind = v->flags & kKindBits;
    if (kind == kValueFrame) {
        // Frame offsets show as sign and size: a location of 0xFFFFFFF8 is -8 and prints
        // [FP-0008].
        const auto offset = static_cast<int32_t>(v->location);
        ConsolePrintf(offset < 0 ? "[FP-%04lx] " : "[FP+%04lx] ", offset < 0 ? 0u - v->location : v->location);
    } else if (kind == kValueRegister) {
        char name[8];
        RegisterVariableName(v->location, name);
        ConsolePrintf("[%7s] ", name);
    } else {
        ConsolePrintf("[%04x   ] ", v->location);
    }
}

struct FillState {
    unsigned line;
};

// One variable's line, then its member lines when it is expanded.
bool AddVariableLine(uint32_t, ValueRecord* v, const char* name, void* context)
{
    auto* state = static_cast<FillState*>(context);
    if (state->line >= kListFill)
        return true;
    const unsigned i = state->line++;
    LineListRecord& r = LocalLines.records[i];
    r.level = 0;
    StrCopyLen(r.expression, name);
    // Cleared before formatting so that FirstShownItem tells only what this value showed. When it
    // shows none, the line cannot expand and its flags, perhaps restored from a view, are cleared.
    ClearFirstShownItem();
    BeginConsoleCapture(LocalLines.lines[i]);
    ConPuts("  ");
    if (LocalWindowFlags & kShowPlace)
        PrintPlace(v);
    ConPuts(name);
    ConPuts(" = ");
    FormatTypedValue(v, kFormatFull);
    EndConsoleCapture();
    if (FirstShownItem.kind == kShownNone) {
        r.flags = 0;
        return false;
    }
    const FirstShownItemRecord item = FirstShownItem;
    uint8_t* block = MarkExpandable(LocalLines, i);
    // An expanded line gets its member lines right after it, and state->line moves past them.
    // RestoreChildFlags is given the block MarkExpandable returned and the range from i to
    // state->line.
    if (r.flags & kLineExpanded) {
        const bool full = ExpandListLine(LocalLines, &state->line, item, r.expression, 1) != 0;
        RestoreChildFlags(LocalLines, i, state->line, block);
        return full;
    }
    return false;
}

}   // namespace

uint16_t FillLocalList(uint16_t* topLine, uint16_t* cursorRow)
{
    // While the target runs, the list is emptied and nothing is read.
    if (RunState & kRunRunning) {
        LocalLines.count = 0;
        return 0;
    }
    FillState state{0};
    const uint16_t savedMode = VariableListMode;
    VariableListMode = 0;
    GuardedRegion([&] {
        const uint32_t scope = FindCallerFrame(GetTargetPc());
        // EnterScope runs only when the function changes, and then sets the caller's top line and
        // cursor row.
        if (scope != PreviousScope)
            EnterScope(scope, topLine, cursorRow);
        ListFrameVariables(GetTargetPc(), AddVariableLine, &state);
    });
    FreeExpansionBlocks();
    VariableListMode = savedMode;
    // An error left in PendingErrorCode by the guarded fill empties the list.
    LocalLines.count = PendingErrorCode ? 0 : static_cast<uint16_t>(state.line);
    return LocalLines.count;
}

void ForgetLocalViews()
{
    for (LocalView& view : Views)
        view = LocalView{};
    PreviousScope = 0;
    DefaultCursorRow = 0;
    LocalLines.count = 0;
    if (LocalLines.records)   // made with the store at engine start
        std::memset(LocalLines.records, 0, kListLines * sizeof(LineListRecord));
}
