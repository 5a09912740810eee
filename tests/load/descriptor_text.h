// The store as readable text, for the readers' tests to compare what a
// format describes with it. A type, from its descriptors:
//   basic types: their TypeId in hex ("82"); no type: "-"
//   z<q>(target)            pointer ('s') or reference ('u')
//   x<size>(element)        array, with its Size item as stored
//   u(result)d<n>           function with n parameters
//   y<bytes>'tag'{members}  structure ('|' for a class), each member as
//                           name:type@offset, name:type@offset/width.position
//                           for a bit field, name:type=static, ^type@offset for a
//                           base class
//   {'tag' name=value ...}  enumeration
//   =(target)               typedef
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "program/modules.h"
#include "program/scopes.h"
#include "program/symbols.h"
#include "program/types.h"

inline std::string TypeText(uint32_t type, int depth = 0)
{
    char hex[16];
    if (type == 0)
        return "-";
    if (type < kFirstDescriptorType) {
        std::snprintf(hex, sizeof hex, "%X", type);
        return hex;
    }
    uint32_t length;
    const uint8_t* d = TypeDescriptorBytes(type, &length);
    if (!d)
        return "?";
    if (depth > 6)
        return "...";
    auto name = [](const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); };
    switch (d[0]) {
    case kPointerType:
        return std::string("z") + char(d[1]) + "(" + TypeText(ReadU32(d + 3), depth + 1) + ")";
    case kTypeWord:
        return "=(" + TypeText(ReadU32(d + 1), depth + 1) + ")";
    case kFunctionType:
        return "u(" + TypeText(ReadU32(d + 3), depth + 1) + ")d" + std::to_string(d[8]);
    case kArrayType: {
        uint32_t item;
        uint32_t bytes = ReadDescriptorSize(d + 1, &item);
        return "x" + std::to_string(bytes) + "(" + TypeText(ReadU32(d + 2 + item), depth + 1) + ")";
    }
    case kEnumType: {
        const uint8_t* p = d + 1;
        if (*p == kTypeWord)
            p += 5;
        std::string text = "{'" + name(p + 1) + "'";
        for (p += 2 + p[1]; p < d + length && *p == kNameItem;) {
            std::string n = name(p + 1);
            p += 2 + p[1];
            text += " " + n + "=" + std::to_string(static_cast<int32_t>(ReadDescriptorNumber(&p)));
        }
        return text + "}";
    }
    case kStructType:
    case kClassType: {
        uint32_t item;
        std::string text = std::string(1, char(d[0])) + std::to_string(ReadDescriptorSize(d + 1, &item));
        MemberCursor cursor;
        uint32_t count;
        uint32_t tagLength;
        const uint8_t* tag = DescriptorTagName(d, length, &tagLength);
        text += "'" + std::string(reinterpret_cast<const char*>(tag), tagLength) + "'{";
        if (!MemberListStart(d, length, &cursor, &count))
            return text + "?}";
        MemberInfo m;
        for (uint32_t i = 0; i < count && NextMember(&cursor, &m); ++i) {
            text += i ? " " : "";
            std::string type = TypeText(m.type, depth + 1);
            if (m.tag != kTypeWord)
                text += "^" + type + "@" + std::to_string(m.offset);
            else if (m.isStatic)
                text += std::string(reinterpret_cast<const char*>(m.name), m.nameLength) + ":" + type + "=static";
            else
                text += std::string(reinterpret_cast<const char*>(m.name), m.nameLength) + ":" + type + "@" +
                    std::to_string(m.offset) +
                    (m.bitField ? "/" + std::to_string(m.bitField >> 8) + "." + std::to_string(m.bitField & 0xFF) : "");
        }
        return text + "}";
    }
    default:
        return "?" + std::to_string(d[0]);
    }
}

// The type of the global symbol of exactly that name, "no symbol" when
// there is none.
inline std::string SymbolTypeText(const std::string& symbol)
{
    uint32_t n = FindSymbolByName(symbol.c_str(), 2);
    return n ? TypeText(GetSymbolRecord(n - 1)->type) : "no symbol";
}

inline std::string HexText(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%X", v);
    return text;
}

// Every scope record as "kind name location size" (hexadecimal).
inline std::vector<std::string> ScopeRecordTexts()
{
    std::vector<std::string> records;
    for (uint32_t i = 0; i < ScopeCount(); ++i) {
        const ScopeRecord* r = GetScopeRecord(i);
        char name[256] = "";
        if (r->kind != kScopeBlock && r->kind != kScopeFunctionEnd)
            ScopeRecordName(r, name, sizeof name);
        records.push_back(std::to_string(r->kind) + " " + name + " " + HexText(r->location) + " " + HexText(r->size));
    }
    return records;
}

// "MODULE:line" of the line entry exactly at the address, "" when none is.
inline std::string LineText(uint32_t address)
{
    uint32_t line = 0;
    const char* module = FindLineByAddress(address, &line);
    return module ? std::string(module) + ":" + std::to_string(line) : "";
}
