// The value formatter without a target: character escapes, decimal digits,
// a class whose base class is itself, which ends, and enumerators matched
// in their enumeration's size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/console.h"
#include "program/elf_reader.h"
#include "program/store_fixture.h"
#include "program/value_format.h"

namespace {

std::string Captured(void (*print)(uint16_t), uint16_t c)
{
    char line[kCaptureBufferSize];
    BeginConsoleCapture(line);
    print(c);
    EndConsoleCapture();
    return line;
}

TEST(ValueText, EscapedCharactersAndDecimals)
{
    struct {
        uint16_t c;
        const char* text;
    } cases[] = {{'A', "A"},      {'\\', "\\\\"},  {7, "\\a"},     {13, "\\r"},     {0, "\\0"},
                 {0x1F, "\\x1f"}, {0x7F, "\\x7f"}, {0xB1, "\xB1"}, {0xE0, "\\xe0"}, {0x0141, "A"}};
    for (const auto& c : cases)
        EXPECT_EQ(Captured([](uint16_t v) { PrintEscapedChar(v); }, c.c), c.text) << c.c;
    char digits[8];
    for (uint16_t n : {0, 7, 10, 65535}) {
        U16ToDecimal(digits, n);
        EXPECT_EQ(std::string(digits), std::to_string(n));
    }
}

// class C : C { int a; }: the second pass over base classes stops at its
// depth limit.
TEST_F(StoreFixture, ABaseClassOfItselfEnds)
{
    const uint32_t self = kFirstDescriptorType + (TypeCount() ? TypeCount() : kReservedDynamicTypes);
    std::vector<uint8_t> d = {kClassType, 4 * 8, 2, kNameItem, 1, 'C'};
    auto word = [&](uint8_t tag, uint32_t type) {
        d.push_back(tag);
        for (int i = 0; i < 4; ++i)
            d.push_back(static_cast<uint8_t>(type >> (8 * i)));
    };
    word(kBaseClassWord, self);
    d.insert(d.end(), {kNameItem, 0, 0x88, 0});
    word(kTypeWord, 0x82);
    d.insert(d.end(), {kNameItem, 1, 'a', 0x88, 0});
    ASSERT_EQ(AddDynamicType(d.data(), static_cast<uint32_t>(d.size())), self);
    ValueRecord v{};
    v.flags = kValueMemory;
    v.location = 0x10;
    v.type = self;
    const std::vector<std::string> lines = Collect([&] { FormatTypedValue(&v, kFormatCompact); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 4), " {a=");
    EXPECT_EQ(lines[0].back(), '}');
    EXPECT_NE(lines[0].find(",C::C::C::C::C::C::C::C::a="), std::string::npos) << lines[0];
    size_t members = 0;
    for (size_t p = lines[0].find("a="); p != std::string::npos; p = lines[0].find("a=", p + 1))
        ++members;
    EXPECT_EQ(members, 9u) << "its own member and eight levels of bases";
}

// A short enumeration whose constants a reader extended otherwise than the
// value reads: 200 and 0xFFFF match the signed char -56 and the short -1,
// and a value without an enumerator prints as the number it reads.
TEST_F(StoreFixture, EnumeratorsMatchInTheEnumerationsSize)
{
    struct Case {
        uint32_t underlying, constant, held;
        const char* text;
    } cases[] = {
        {0x80, 200, 200, "B"},      {0x81, 0xFFFF, 0xFFFF, "B"},        {0x80, 200, 201, " (-55)"},
        {0x84, 200, 201, " (201)"}, {0x82, 200, 200 + 0x100, " (456)"},   // four bytes: all of them count
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> d = {kEnumType, kTypeWord};
        for (int i = 0; i < 4; ++i)
            d.push_back(static_cast<uint8_t>(c.underlying >> (8 * i)));
        d.insert(d.end(), {kNameItem, 1, 'e', kNameItem, 1, 'B'});
        uint8_t number[8];
        d.insert(d.end(), number, number + EncodeDescriptorNumber(number, c.constant));
        ValueRecord v{};
        v.flags = kValueHeld;
        v.value = c.held;
        v.type = AddDynamicType(d.data(), static_cast<uint32_t>(d.size()));
        const std::vector<std::string> lines = Collect([&] { FormatTypedValue(&v, kFormatCompact); });
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.text) << std::hex << c.underlying << " " << c.held;
    }
}

}   // namespace
