// The examples of the help pages, typed as the pages write them into the
// engine with the sample loaded: each does what its page says. Each case
// names the text of its page, so a page that changes its example fails here
// until the case follows it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "load/load_fixture.h"
#include "resources/message_ids.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct HelpExample {
    const char* page;                 // resources/help/<page>.html
    const char* shown;                // the example as the page writes it (HTML)
    std::vector<std::string> lines;   // typed one after another
    std::string said;                 // in their output ("" for nothing)
    std::string notSaid;              // not in it ("" for nothing)
};

// Reads the page's HTML as raw bytes into one string; a page that cannot be opened gives an empty
// string, so the example check on it fails instead of throwing.
std::string PageText(const std::string& page)
{
    std::ifstream in(std::string(VELDRIN_SOURCE_ROOT) + "/resources/help/" + page + ".html", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Each test starts with the program that Dry() names already loaded, so the examples that use its
// symbols (PtrGlb, IntGlob, Proc1, dry.c lines) can resolve them.
class HelpExamplesTest : public LoadSession {
protected:
    void SetUp() override
    {
        LoadSession::SetUp();
        Run("L " + Dry());
    }
};

TEST_F(HelpExamplesTest, EachExampleDoesWhatItsPageSays)
{
    // The bad-address message is the expected output for examples that must be rejected (DT, BP
    // main.c:30) and the forbidden output for examples whose addresses must be accepted.
    const std::string addressError = Message(kMessageBadAddress);
    // The macro file sits in the working directory: MLIST > writes it and < reads it back, and the
    // KEPT macro restored from it is what the later "MLIST KEPT" and "KILL KEPT" cases list and
    // delete.
    const std::string kept = (std::filesystem::current_path() / "kept.mcr").string();
    // Order matters: all cases share one engine session, so the number base (N 10, then N 16 for
    // _12), macros, breakpoints and watches carry over from one case to the next.
    const HelpExample examples[] = {
        {"1401",
         "範囲は <code>始め,終わり</code> と書き、終わりのアドレスも含みます",
         {"D 80000000,8000001F"},
         "80000010",
         addressError},
        {"1401", "<code>N 10</code>", {"N 10", "H 10"}, "0000000A", ""},
        {"1401", "<code>_12</code> は10進の12です", {"N 16", "H _12"}, "0000000C", ""},
        {"1401",
         "<code>DB80000000</code> は <code>DB</code> を 80000000 で実行します",
         {"DB80000000"},
         "80000000",
         addressError},
        {"1401", "<code>R R3=55</code> は R3 から対話を始めます", {"R R3=55", "."}, "R3", ""},
        {"1401", "<code>_R3=値</code>", {"_R3=1234", "R"}, "00001234", ""},
        {"1401", "<code>DT</code> はアドレスのエラーになります", {"DT 80000000"}, addressError, ""},
        {"1282",
         "<pre>{MM\nD %0,%1\n}\nMM 80000000,80000100</pre>",
         {"{MM", "D %0,%1", "}", "MM 80000000,80000100"},
         "80000100",
         addressError},
        {"1207", "<code>. name=value</code>", {". ANSWER=2A", "H ANSWER"}, "0000002A", ""},
        {"1242", "<code>KILL *</code>", {"{GONE", "}", "KILL *", "MLIST"}, "", "\nGONE\n"},
        {"1248",
         "name the file\nby its full path both times",
         {"{KEPT", "PRINTF 'kept'", "}", "MLIST >" + kept, "KILL KEPT", "< " + kept, "KEPT"},
         "\r\nkept",
         ""},
        {"1248", "<code>MLIST NAME</code> shows a body", {"MLIST KEPT"}, "PRINTF 'kept'", ""},
        {"1242", "<code>KILL NAME</code> deletes the macro NAME", {"KILL KEPT", "MLIST"}, "", "\nKEPT\n"},
        {"1260", "<pre>REPEAT{a,b,c\nlines\n}</pre>", {"REPEAT{a,b,c", "PRINTF '<%0>'", "}"}, "\r\n<c>", ""},
        {"1401", "（<code>!IBP1</code> でオフ）", {"BH !IBP1", "BH"}, "IBP1 Disable", addressError},
        {"1401", "Y n[,n...] / Y *", {"W IntGlob", "W 80000000", "Y 2", "Y *"}, "", Message(kMessageBadData)},
        {"1401",
         "（<code>DEF ANSWER 0x2A</code> のあと <code>? ANSWER</code>）",
         {"DEF ANSWER 0x2A", "? ANSWER", "DEF ANSWER"},
         "42",
         Message(kMessageBadData)},
        {"1401", "<code>FPU</code> はコマンドエラーになります", {"FPU"}, Message(kMessageCommandError), ""},
        {"1401",
         "コードウィンドウが逆アセンブルを表示している間（<code>U</code> のあと",
         {"U 80000000", "UPUSH 80000100", "UEND", "UPOP"},
         "",
         Message(kMessageCommandError)},
        {"86", "<code>ENV</code> だけで設定とプローブを表示します", {"ENV"}, "JTAG", ""},
        {"95",
         "<code>CACHE</code> だけで前回のフラッシュを繰り返します",
         {"CACHE 80000000,100", "CACHE"},
         "",
         addressError},
        {"65", "<code>ROM</code> だけでエントリの一覧を表示します", {"ROM"}, " No   Addr", ""},
        {"1051", "<code>.dry.c:133</code>（dry.c の133行）", {"BP .dry.c:133", "BP"}, "DRY.C:133", addressError},
        {"1051", "<code>main.c:30</code> のようにピリオドがないと", {"BP main.c:30"}, addressError, ""},
        {"1051", "<code>3</code>（3回目で停止）", {"BC *", "BP 80000404,3", "BP"}, "    3 Proc1", addressError},
        {"1006",
         "<code>PtrGlb-&gt;IntComp</code>",
         {"W ?PtrGlb->IntComp", "W", "Y *"},
         ")PtrGlb->IntComp = ",
         Message(kMessageBadData)},
    };
    for (const HelpExample& e : examples) {
        // Each failure is labelled with its page and example text, because the loop reports every
        // case in one test.
        SCOPED_TRACE(std::string(e.page) + ": " + e.shown);
        // This is EXPECT, not ASSERT, so a page that changed its text still has its lines run and
        // checked.
        EXPECT_THAT(PageText(e.page), HasSubstr(e.shown)) << "the page no longer shows the example";
        std::string out;
        // The outputs of all lines are joined, so `said` may come from any line; for example, R3
        // comes from the "." that continues "R R3=55".
        for (const std::string& line : e.lines)
            out += Run(line);
        // An empty `said` or `notSaid` skips its check; cases like KILL * only prove that a name
        // is gone, using "\nGONE\n" so the name must be missing as a whole line.
        if (!e.said.empty()) {
            EXPECT_THAT(out, HasSubstr(e.said));
        }
        if (!e.notSaid.empty()) {
            EXPECT_THAT(out, Not(HasSubstr(e.notSaid)));
        }
    }
}

// WAIT n waits n tenths of a second, as its page says.
TEST_F(HelpExamplesTest, WaitTenIsOneSecond)
{
    ASSERT_THAT(PageText("1276"), HasSubstr("<code>WAIT 10</code> one second"));
    // The double's clock runs only between these two calls, so the measured time covers only the
    // WAIT line; one second is 1000 of Now()'s units.
    UiDouble::RunClock(true);
    const uint32_t start = UiDouble::Now();
    Run("WAIT 10");
    const uint32_t waited = UiDouble::Now() - start;
    UiDouble::RunClock(false);
    EXPECT_GE(waited, 1000u);
    EXPECT_LT(waited, 1200u) << "the typing takes a few readings of the clock";
}

}   // namespace
