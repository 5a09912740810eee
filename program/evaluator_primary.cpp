// Primaries of the command language: numbers with their radix prefixes,
// character constants, the previous line's error and the run state, and
// names, which without a symbol of that name are numbers in DefaultRadix.
#include <cstring>

#include "engine/interpreter.h"
#include "program/evaluator_internal.h"
#include "target/run_control.h"

namespace {

struct RadixPrefix {
  char prefix;
  unsigned radix;
};

// Radix prefixes of the command language ('_' counts only before a digit).
constexpr RadixPrefix kRadixPrefixes[] = {
    {'@', 2}, {'\\', 8}, {'$', 16}, {'_', 10},
};

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

bool IsDigitOf(char c, unsigned radix) {
  return DigitValue(c) < static_cast<int>(radix);
}

// Digits of the radix at the cursor, then an optional 'L'. Hexadecimal and
// binary numbers may have '_' between digits. False (error 1) without a digit.
bool ReadNumber(ValueRecord* v, unsigned radix) {
  const bool underscores = radix == 16 || radix == 2;
  std::uint32_t value = 0;
  unsigned digits = 0;
  for (;;) {
    char c = *EvalCursor;
    if (c == '_' && underscores && digits > 0 && IsDigitOf(EvalCursor[1], radix)) {
      c = *++EvalCursor;
    }
    if (!IsDigitOf(c, radix)) break;
    value = value * radix + static_cast<std::uint32_t>(DigitValue(c));
    ++digits;
    ++EvalCursor;
  }
  if (digits == 0) return EvalFail();
  v->flags = kValueHeld;
  v->value = value;
  v->type = kUntypedNumber;
  v->extra = 0;
  if (*EvalCursor == 'L' || *EvalCursor == 'l') {
    v->type = kTypeInt;
    ++EvalCursor;
  }
  return true;
}

bool IsShiftJisLead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

bool IsNameDelimiter(char c) {
  return c == '\0' || c == ' ' || c == '\t' || std::strchr("+-*/&|!^<>=:().[],%", c) != nullptr;
}

// A balanced <...> group at p (nested '<' counted; a blank or control byte
// ends it unbalanced): the position after its '>', or null.
const char* SkipAngleGroup(const char* p) {
  unsigned depth = 0;
  for (; static_cast<unsigned char>(*p) > ' '; ++p) {
    if (*p == '<') ++depth;
    if (*p == '>' && --depth == 0) return p + 1;
  }
  return nullptr;
}

// The end of the name at p: "::" and a balanced <...> group belong to it,
// double-byte characters are kept whole.
const char* ScanNameEnd(const char* p) {
  for (;;) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == ':' && p[1] == ':') {
      p += 2;
    } else if (c == '<' && SkipAngleGroup(p) != nullptr) {
      p = SkipAngleGroup(p);
    } else if (IsShiftJisLead(c) && p[1] != '\0') {
      p += 2;
    } else if (IsNameDelimiter(static_cast<char>(c))) {
      return p;
    } else {
      ++p;
    }
  }
}

bool NameIs(const char* name, std::size_t length, const char* word) {
  return std::strlen(word) == length && strncasecmp(name, word, length) == 0;
}

void ParseName(ValueRecord* v) {
  const char* name = EvalCursor;
  const char* end = ScanNameEnd(name);
  const std::size_t length = static_cast<std::size_t>(end - name);
  if (NameIs(name, length, "__ERR__") || NameIs(name, length, "__RUN__")) {
    v->flags = kValueHeld;
    v->value = name[2] == 'E' || name[2] == 'e' ? LastErrorWord : RunState;
    v->type = kUntypedNumber;
    v->extra = 0;
    EvalCursor = end;
    return;
  }
  // No symbol has this name: it is a number in the default radix, all of it.
  if (ReadNumber(v, DefaultRadix) && EvalCursor != end) EvalFail();
}

std::uint32_t OctalEscape() {
  std::uint32_t value = 0;
  while (*EvalCursor >= '0' && *EvalCursor <= '7') {
    value = value * 8 + static_cast<std::uint32_t>(*EvalCursor++ - '0');
  }
  return value;
}

std::uint32_t HexEscape() {
  std::uint32_t value = 0;
  while (IsDigitOf(*EvalCursor, 16)) value = value * 16 + DigitValue(*EvalCursor++);
  return value;
}

// One character of a constant, after its backslash when it is an escape.
char ConstantChar() {
  const char c = *EvalCursor++;
  if (c != '\\') return c;
  const char e = *EvalCursor;
  if (const char* p = std::strchr("abtnvfr", e); p != nullptr && e != '\0') {
    ++EvalCursor;
    return static_cast<char>(7 + (p - "abtnvfr"));
  }
  if (e >= '0' && e <= '7') return static_cast<char>(OctalEscape() & 0xFF);
  if (e == 'x' || e == 'X') {
    ++EvalCursor;
    return static_cast<char>(HexEscape() & 0xFF);
  }
  if (e != '\0') ++EvalCursor;
  return e;
}

bool EndsConstant(unsigned char c) {
  return c < 0x20 || c >= 0x80;
}

void ParseCharConstant(ValueRecord* v) {
  ++EvalCursor;   // the opening quote
  if (*EvalCursor != '\'' && EndsConstant(static_cast<unsigned char>(*EvalCursor))) {
    EvalFail();
    return;
  }
  std::uint32_t value = 0;
  while (*EvalCursor != '\'' && !EndsConstant(static_cast<unsigned char>(*EvalCursor))) {
    const auto c = static_cast<signed char>(ConstantChar());
    value = (value << 8) + static_cast<std::uint32_t>(static_cast<std::int32_t>(c));
  }
  if (*EvalCursor == '\'') ++EvalCursor;
  v->flags = kValueHeld;
  v->value = value;
  v->type = kUntypedNumber;
  v->extra = 0;
}

bool IsDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

void ParsePrimary(ValueRecord* v) {
  const char c = *EvalCursor;
  if (c == '\'') {
    ParseCharConstant(v);
    return;
  }
  for (const RadixPrefix& p : kRadixPrefixes) {
    if (c == p.prefix && (p.prefix != '_' || IsDecimalDigit(EvalCursor[1]))) {
      ++EvalCursor;
      ReadNumber(v, p.radix);
      return;
    }
  }
  if (IsDecimalDigit(c)) {
    if (c == '0' && (EvalCursor[1] == 'x' || EvalCursor[1] == 'X')) {
      EvalCursor += 2;
      ReadNumber(v, 16);
    } else {
      ReadNumber(v, DefaultRadix);
    }
    return;
  }
  if (IsNameDelimiter(c)) {
    EvalFail();
    return;
  }
  ParseName(v);
}
