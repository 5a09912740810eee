// The print commands: ? and VAL print a C expression's value (VAL may
// assign), or, when the text is no expression, every visible variable whose
// name matches it as a pattern; INS shows an expression in the inspect
// pop-up.
#include <cstring>

#include "engine/console.h"
#include "engine/interpreter.h"
#include "engine/strfuncs.h"
#include "program/debug_store.h"
#include "program/listing.h"
#include "program/scopes.h"
#include "program/symbols.h"
#include "program/types.h"
#include "program/variable_lines.h"
#include "program/watch_internal.h"
#include "resources/message_ids.h"
#include "target/registers.h"

// CmdPrintCExpression sets this to the scope address before it opens the inspect pop-up.
uint32_t InspectScopePc;

namespace {

constexpr std::size_t kNameSize = 256;

// The argument's last top-level ",address": the address (the current PC
// without it) and the expression before it.
uint32_t SplitScopeAddress(char* text)
{
    // Commas inside parentheses or brackets belong to the expression. In "a[1,2],0x8000" only the
    // last comma splits; "f(a,b)" has no split and uses the current PC.
    int depth = 0;
    char* comma = nullptr;
    for (char* p = text; *p; ++p) {
        if (*p == '(' || *p == '[')
            ++depth;
        else if ((*p == ')' || *p == ']') && depth > 0)
            --depth;
        else if (*p == ',' && depth == 0)
            comma = p;
    }
    if (comma == nullptr)
        return GetTargetPc();
    *comma = '\0';
    const char* cursor = comma + 1;
    const uint32_t address = EvalCommandExpression(&cursor);
    if (EngineErrorWord)
        CommandAbort(kMessageBadData);
    return address;
}

// found records whether any variable matched. exact is set when the last match was exact
// (WildcardMatch gave 1), which ends the search.
struct PatternSearch {
    const char* pattern;
    bool found;
    bool exact;
};

// One line "(type) name = value" through the pager; true ends the search.
bool PrintMatch(ValueRecord* v, const char* name, PatternSearch* search)
{
    // An empty pattern counts as a non-exact match (2), so every variable is listed and the search
    // never stops early.
    const int match = search->pattern[0] ? WildcardMatch(search->pattern, name) : 2;
    if (match == 0)
        return false;
    search->found = true;
    // When the pager reports the listing ended, the search stops as if an exact match had been
    // found.
    if (PagerNewLine())
        return true;
    PrintValueDeclaration(v);
    ConPuts(name);
    ConPuts(" = ");
    FormatTypedValue(v, kFormatFull);
    search->exact = match == 1;
    return search->exact;
}

bool VisitLocal(uint32_t, ValueRecord* v, const char* name, void* context)
{
    return PrintMatch(v, name, static_cast<PatternSearch*>(context));
}

// The kind-3 records of the compile unit that holds pc with sized types.
bool SearchStatics(uint32_t pc, PatternSearch* search)
{
    const uint32_t unit = FindScopeChain(0, kScopeCompileUnit, pc);
    char name[kNameSize];
    // Records after the unit's own record are walked until the next compile unit. A block record
    // jumps to its link, and a link that does not lead forward ends the walk.
    for (uint32_t i = unit; unit && i < ScopeCount();) {
        const ScopeRecord* r = GetScopeRecord(i);
        if (r->kind == kScopeCompileUnit)
            break;
        if (r->kind == kScopeBlock) {
            if (r->link <= i)
                break;   // the rest is the unit's last function's
            i = r->link;
            continue;
        }
        // Only address records whose type has a nonzero size are printed.
        if (r->kind == kScopeAddress && TypeSizeBytes(r->type) != 0) {
            ValueRecord v{};
            LoadScopeVariable(&v, i);
            ScopeRecordName(r, name, sizeof name);
            if (PrintMatch(&v, name, search))
                return true;
        }
        ++i;
    }
    return false;
}

bool SearchGlobals(PatternSearch* search)
{
    for (uint32_t n = 0; n < SymbolCount(); ++n) {
        const GlobalSymbol* s = GetSymbolRecord(n);
        if (s->type == kDeletedSymbol || TypeSizeBytes(s->type) == 0)
            continue;
        const char* name = PooledText(s->name);
        if (name == nullptr)
            continue;
        // Unless PlainSymbolNames is set, a leading underscore is dropped, so the pattern is
        // matched against the name without it.
        if (!PlainSymbolNames && name[0] == '_')
            ++name;
        ValueRecord v{};
        SetVariablePlace(&v, kScopeAddress, s->address, s->type, 0);
        if (PrintMatch(&v, name, search))
            return true;
    }
    return false;
}

void SearchVariables(const char* pattern, uint32_t scope)
{
    PatternSearch search{pattern, false, false};
    ResetPager();
    ListFrameVariables(scope, VisitLocal, &search);
    // Statics and globals are searched only when there is a pattern, no local matched exactly, and
    // the scope is the current PC. Globals are searched only when the statics did not end the
    // search.
    if (!search.exact && pattern[0] && scope == GetTargetPc() && !SearchStatics(scope, &search))
        SearchGlobals(&search);
    if (!search.found)
        CommandAbort(kMessageNoVariable);
}

}   // namespace

// The error word is cleared for the evaluation and then restored, so a failure here leaves the
// caller's error state as it was; the evaluator's error is returned.
uint16_t EvaluateQuietly(ValueRecord* v, uint32_t pc, const char* text)
{
    const uint16_t saved = EngineErrorWord;
    EngineErrorWord = 0;
    ResetValidityRange();
    const uint16_t error = EvalCExpression(v, pc, text, false);
    EngineErrorWord = saved;
    return error;
}

void CmdPrintSymbols()
{
    // Only VAL lets the expression assign.
    const bool assign = KeywordPrefixLength("VAL", CommandBuffer) != 0;
    char text[kLineBufferSize];
    StrCopyLen(text, SkipBlankChars(ParseCursor));
    const uint32_t scope = SplitScopeAddress(text);
    VariableListMode = 0;
    // With no expression, every visible local is listed with an empty pattern.
    if (text[0] == '\0') {
        SearchVariables("", scope);
        return;
    }
    ValueRecord v;
    ResetValidityRange();
    const uint16_t error = EvalCExpression(&v, scope, text, assign);
    // The error is cleared so that a failed evaluation can still fall back to the pattern search.
    EngineErrorWord = 0;
    // A function's name shows the function.
    if (error == 0 || error == kErrFunctionName) {
        ConPutChar('\n');
        PrintValueDeclaration(&v);
        ConPutChar(' ');
        FormatTypedValue(&v, kFormatFull);
        return;
    }
    if (error == kTypeTableFullError)
        CommandAbort(kMessageStoreFull);
    // An assignment under ? aborts with a message instead of being taken as a pattern.
    if (error == kErrAssignNotAllowed && !assign)
        CommandAbort(kMessageSideEffect);
    // Any other error treats the text as a name pattern.
    SearchVariables(text, scope);
}

void CmdPrintCExpression()
{
    char text[kLineBufferSize];
    StrCopyLen(text, SkipBlankChars(ParseCursor));
    InspectScopePc = SplitScopeAddress(text);
    ValueRecord v;
    // The command also aborts when ValidityRange counts no variables in the expression.
    if (EvaluateQuietly(&v, InspectScopePc, text) != 0 || ValidityRange.variables == 0)
        CommandAbort(kMessageBadData);
    // The expression, without its scope address, replaces the command text before the pop-up is
    // shown.
    StrCopyLen(CommandBuffer, text);
    ShowExpressionValue(0, InspectScopePc);
}
