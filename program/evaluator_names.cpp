// Names as primaries. The command language takes a variable's or a
// symbol's address, and an unknown name as a number in the default radix
// (ABC is 0xABC in radix 16). C looks for a local of the scope's frame, a
// member of the local `this`, a static of the compile unit, a global and a
// static of another file, in that order, and fetches the value of what it
// finds.
#include <cstring>

#include "engine/interpreter.h"
#include "platform/system/shift_jis.h"
#include "program/evaluator_internal.h"
#include "program/scopes.h"
#include "program/symbols.h"
#include "program/types.h"
#include "program/variable_lines.h"
#include "target/registers.h"

namespace {

constexpr std::size_t kNameSize = 256;
constexpr std::uint16_t kGlobalLookup = 1;   // the compiler's underscored form

// A balanced <...> group at p (nested '<' counted; a blank or control byte
// ends it unbalanced): the position after its '>', or null.
const char* SkipAngleGroup(const char* p)
{
    unsigned depth = 0;
    for (; static_cast<unsigned char>(*p) > ' '; ++p) {
        if (*p == '<')
            ++depth;
        if (*p == '>' && --depth == 0)
            return p + 1;
    }
    return nullptr;
}

void NarrowValidityRange()
{
    if (LastScopeStart != kRangeList && LastScopeStart > ValidityRange.start)
        ValidityRange.start = LastScopeStart;
    if (LastScopeSize != 0 && LastScopeSize < ValidityRange.length)
        ValidityRange.length = LastScopeSize;
}

bool FindLocal(ValueRecord* v, const char* name, std::uint32_t pc)
{
    const std::uint32_t index = FindLocalByName(name, pc);
    if (index == 0)
        return false;
    LoadScopeVariable(v, index);
    NarrowValidityRange();
    return true;
}

// A member of the local `this` (a member function's object).
bool FindThisMember(ValueRecord* v, const char* name, std::uint32_t pc)
{
    ValueRecord self{};
    if (!FindLocal(&self, "this", pc))
        return false;
    FetchValue(&self);
    if (!Dereference(&self, 0) || !MemberAccess(&self, name))
        return false;
    *v = self;
    return true;
}

// The static record `index` as an object in memory, or the value of one
// without a place; false for 0.
bool TakeStatic(ValueRecord* v, std::uint32_t index)
{
    if (index == 0)
        return false;
    LoadScopeVariable(v, index);
    return true;
}

bool FindGlobal(ValueRecord* v, const char* name)
{
    const std::uint32_t n = FindSymbolByName(name, kGlobalLookup);
    if (n == 0)
        return false;
    const GlobalSymbol* s = GetSymbolRecord(n - 1);
    SetVariablePlace(v, kValueMemory, s->address, s->type, 0);
    return true;
}

// A name that no scope of the file and no global holds is a static of
// another file.
bool FindVariable(ValueRecord* v, const char* name, std::uint32_t pc)
{
    return FindLocal(v, name, pc) || FindThisMember(v, name, pc) || TakeStatic(v, FindStaticByName(name, pc)) ||
        FindGlobal(v, name) || TakeStatic(v, FindStaticOfAnyFile(name, pc));
}

// The command language: a local or static variable's address, a global
// symbol's, or another file's static.
bool FindAddress(const char* name, std::uint32_t* address)
{
    return VariableAddress(name, address, EvalScopePc) || GetSymbolAddress(name, address) ||
        StaticAddressOfAnyFile(name, address, EvalScopePc);
}

}   // namespace

bool IsNameDelimiter(char c)
{
    return c == '\0' || c == ' ' || c == '\t' || std::strchr("+-*/&|!^<>=:().[],%", c) != nullptr;
}

const char* ScanNameEnd(const char* p)
{
    for (;;) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == ':' && p[1] == ':') {
            p += 2;
        } else if (c == '<' && !InCMode() && SkipAngleGroup(p) != nullptr) {
            p = SkipAngleGroup(p);
        } else if (IsShiftJisLeadByte(c) && p[1] != '\0') {
            p += 2;
        } else if (IsNameDelimiter(static_cast<char>(c))) {
            return p;
        } else {
            ++p;
        }
    }
}

void ParseNamePrimary(ValueRecord* v, const char* name, const char* end)
{
    char text[kNameSize];
    const std::size_t length = static_cast<std::size_t>(end - name);
    if (length >= sizeof text) {
        EvalFail();
        return;
    }
    std::memcpy(text, name, length);
    text[length] = '\0';
    if (!InCMode()) {
        std::uint32_t address;
        if (FindAddress(text, &address)) {
            SetPlainValue(v, address, kUntypedNumber);
            EvalCursor = end;
            return;
        }
        // No symbol has this name: it is a number in the default radix, all of it.
        if (ReadNumber(v, DefaultRadix) && EvalCursor != end)
            EvalFail();
        return;
    }
    const std::uint32_t pc = GetTargetPc();
    if (!FindVariable(v, text, EvalScopePc) && (EvalScopePc == pc || !FindVariable(v, text, pc))) {
        EvalFail();   // an unknown name is no decimal number either: it starts with no digit
        return;
    }
    EvalCursor = end;
    ++ValidityRange.variables;
    if (TypeSizeBytes(v->type) == 0) {
        EvalFailWith(kErrFunctionName);
        return;
    }
    FetchValue(v);
}
