/*
 * Tests the symbol-list command, which lists globals, scope records, line tables or the type chain
 * depending on a %%…%% keyword, filtered by a name pattern. RunX places its arguments where the
 * parser reads and returns the console lines the command writes. Before each listing the store is
 * filled through the builder calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/interpreter.h"
#include "program/store_fixture.h"

using Lines = std::vector<std::string>;

class SymbolListTest : public StoreFixture {
protected:
    Lines RunX(const char* arguments)
    {
        // The buffer is static because ParseCursor is left pointing into it.
        static char buffer[256];
        std::strcpy(buffer, arguments);
        ParseCursor = buffer;
        return Collect(CmdSymbolList);
    }
};

TEST_F(SymbolListTest, GlobalsInAddressOrderWithPatternAndTypes)
{
    AddGlobalSymbol("main", 0x80000200, 0x82);
    AddGlobalSymbol("Proc_1", 0x80000100, 0);
    AddGlobalSymbol("mainly", 0x80000300, 0);
    AddGlobalSymbol("gone", 0x80000400, 0);
    SortSymbolsByAddress();
    DeleteSymbol("gone");
    // With no pattern, the globals come out in address order; the deleted "gone" is left out.
    EXPECT_EQ(RunX(""), (Lines{"80000100 Proc_1", "80000200 main", "80000300 mainly"}));
    // The pattern matches without regard to case by default, and '*' matches any rest.
    EXPECT_EQ(RunX(" MAIN*"), (Lines{"80000200 main", "80000300 mainly"}));
    // '?' matches one character. The type word 0x82 given for main is shown after CHAIN= in
    // decimal and then in hex.
    EXPECT_EQ(RunX(" %%GLOBAL%%,ma?n"), (Lines{"80000200 main CHAIN=130(00000082)"}));
    CaseSensitiveNames = 1;
    // With case-sensitive names, "MAIN*" no longer matches "main".
    EXPECT_EQ(RunX(" MAIN*"), Lines{});
}

TEST_F(SymbolListTest, ScopeRecordsLineTablesAndTypes)
{
    ScopeRecord unit = {kScopeCompileUnit, 0x100, 0, 0x80, 0, MakeNameHandle("a.c"), 0};
    ScopeRecord body = {kScopeBlock, 0x100, 0, 0x40, 0, 0, 0};
    ScopeRecord x = {kScopeFrameVariable, 0xFFFFFFF8, 0x82, 0, 0, MakeNameHandle("x"), 0};
    ScopeRecord end = {kScopeFunctionEnd, 7, 7, 7, 7, 0, 0};
    // Records are added in order, and the listing indents each one by its nesting: unit, block,
    // frame variable, function end.
    for (ScopeRecord* r : {&unit, &body, &x, &end})
        AddScopeRecord(r);
    EXPECT_EQ(RunX(" %%LOCAL%%"),
              (Lines{"   0 t:1        c:0        s:80   n:0     00000100 a.c",
                     "   1    t:2     c:0        s:40   n:0     00000100 ",
                     "   2        t:4 c:82       s:0    n:0     FFFFFFF8 x",
                     "   3    t:ff    c:0        s:0    n:0     00000000 "}));
    AddModule("a.c", nullptr);
    AddLineEntry(3, 0x100);
    AddLineEntry(4, 0x108);
    FinishModuleLines();
    // The collector expands the tab.
    EXPECT_EQ(RunX(" %%LINE%%"), (Lines{"A.C", "        00000100 3", "        00000108 4"}));
    MakePointerType(0x82, 's');
    // The pointer type just made is the last entry of the chain; its bytes are shown after its
    // address and length.
    EXPECT_EQ(RunX(" %%CHAIN%%").back(), "00000220     7 7A 73 83 82 00 00 00");
    // The chain listing begins with a NULL entry.
    EXPECT_EQ(RunX(" %%CHAIN%%").front(), "00000200 NULL");
}

TEST_F(SymbolListTest, AnEmptyStoreSaysSo)
{
    // The message goes to the console only inside the task.
    EngineInTaskFlag = 1;
    // The flag is cleared again right after the run, so later tests run outside the task.
    Lines lines = RunX("");
    EngineInTaskFlag = 0;
    // " デバッグ情報がありません" in Shift-JIS.
    EXPECT_EQ(lines,
              Lines{" \x83"
                    "f\x83o\x83"
                    "b\x83O\x8F\xEE\x95\xF1\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1"});
}
