// Symbol assignment lines and the "." command typed into a running engine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "interpreter_fixture.h"
#include "program/symbols.h"
#include "resources/message_ids.h"
#include "target/registers.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Adds only a symbol lookup to the running engine: each test types lines through Run and then
// reads the symbol table directly.
class SymbolAssignTest : public EngineSession {
protected:
    // GetSymbolAddress's nonzero result becomes true, with the address left in *address; when the
    // result is false the tests never look at the address.
    static bool Address(const char* name, std::uint32_t* address) { return GetSymbolAddress(name, address) != 0; }
};

// Assignment values are read as hex, so COUNT=1234 gives 0x1234; (1,20)+1 evaluates to 0x21, and
// the line works without the leading ".". Assigning lower-case "can" deletes the symbol, while
// upper-case "CAN" is refused as bad data.
TEST_F(SymbolAssignTest, DefinesReplacesAndDeletesUserSymbols)
{
    const std::string registered = "\x83V\x83\x93\x83{\x83\x8B\x82\xF0\x93o\x98^";
    EXPECT_THAT(Run(". COUNT=1234"), HasSubstr(registered));
    std::uint32_t address = 0;
    ASSERT_TRUE(Address("COUNT", &address));
    EXPECT_EQ(address, 0x1234u);
    Run("COUNT=(1,20)+1");
    ASSERT_TRUE(Address("COUNT", &address));
    EXPECT_EQ(address, 0x21u);
    Run(". COUNT=can");
    EXPECT_FALSE(Address("COUNT", &address));
    // Only the message from its second character on is matched.
    EXPECT_THAT(Run(". COUNT=CAN"), HasSubstr(Message(kMessageBadData).substr(1)));
}

// A name that matches a register (_R3) loads the register cache and defines no symbol; an
// underscore name that is no register becomes an ordinary symbol.
TEST_F(SymbolAssignTest, RegisterNamesGoToTheRegisters)
{
    Run("_R3=1234");
    EXPECT_EQ(RegisterCache.low[3], 0x1234u);
    std::uint32_t address = 0;
    EXPECT_FALSE(Address("_R3", &address));
    Run("_NOREG=9");
    ASSERT_TRUE(Address("_NOREG", &address));
    EXPECT_EQ(address, 9u);
}

// ". LATER" without "=" takes its value from the next typed line, and "_77" is stored as 77, not
// 0x77.
TEST_F(SymbolAssignTest, ValueFromTheKeyboard)
{
    Run(". LATER");
    Run("_77");
    std::uint32_t address = 0;
    ASSERT_TRUE(Address("LATER", &address));
    EXPECT_EQ(address, 77u);
}

// A missing name, an unfinished expression and FFFFFFFF are each refused, and no refused name is
// left in the table.
TEST_F(SymbolAssignTest, BadNamesAndValues)
{
    EXPECT_THAT(Run(". =5"), HasSubstr(Message(kMessageBadData).substr(1)));
    EXPECT_THAT(Run(". BAD=1+"), HasSubstr(Message(kMessageBadData).substr(1)));
    // FFFFFFFF marks a deleted symbol: such a symbol could never be listed.
    EXPECT_THAT(Run(". MARK=FFFFFFFF"), HasSubstr(Message(kMessageBadData).substr(1)));
    std::uint32_t address = 0;
    EXPECT_FALSE(Address("BAD", &address));
    EXPECT_FALSE(Address("MARK", &address));
}

// The braces define macro SETQ with the assignment as its body; running it still defines QUIET.
TEST_F(SymbolAssignTest, QuietInsideAMacro)
{
    Run("{SETQ\r. QUIET=5\r}");
    const std::string out = Run("SETQ");
    // Only a leading part of the registration text is matched, so any text that begins with it
    // counts as printed.
    EXPECT_THAT(out, Not(HasSubstr("\x83V\x83\x93\x83{\x83\x8B")));
    std::uint32_t address = 0;
    EXPECT_TRUE(Address("QUIET", &address));
}

}   // namespace
