// The shell's own options, the response file and the engine's option text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "engine/options.h"
#include "shell/mdiapp.h"
#include "shell/message_boxes.h"
#include "shell/ystring.h"
#include "shell_test_main.h"

namespace {

struct OptionCase {
  const char* commandLine;
  const char* option;
  int result;
  const char* value;
  std::string rest;  // the command line afterwards
};

class TakeShellOptionTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(TakeShellOptionTest, TakesTheOptionAndBlanksIt) {
  const OptionCase& c = GetParam();
  std::string line = c.commandLine, value;
  EXPECT_EQ(TakeShellOption(line, c.option, value), c.result);
  if (c.result == 1) {
    EXPECT_EQ(value, c.value);
  }
  EXPECT_EQ(line, c.rest);
}

INSTANTIATE_TEST_SUITE_P(
    Options, TakeShellOptionTest,
    ::testing::Values(
        OptionCase{"dry -Dwork -N", "-D", 1, "work", "dry        -N"},
        OptionCase{"dry -D\"my dir\" x", "-D", 1, "my dir", "dry" + std::string(12, ' ') + "x"},
        OptionCase{"my-Dfile.elf go", "-D", 1, "file.elf", "my" + std::string(11, ' ') + "go"},  // inside a word
        OptionCase{"dry -D\"open", "-D", -1, "", "dry -D\"open"},
        OptionCase{"dry", "-D", 0, "", "dry"},
        OptionCase{"a @resp.txt b", "@", 1, "resp.txt", "a           b"},
        OptionCase{"a @r\x83\x41x b", "@", 1, "r", "a   \x83\x41x b"}));  // 0x80 and up end it

TEST(YStringTest, JoinsTheArgumentsAndQuotesBlanksAsTyped) {
  char program[] = "rvdvr4120t", file[] = "dry", dir[] = "-Dmy dir", response[] = "@my file",
       other[] = "a b";
  char* argv[] = {program, file, dir, response, other, nullptr};
  EXPECT_EQ(YString(5, argv), "dry -D\"my dir\" @\"my file\" \"a b\"");
  EXPECT_EQ(YString(1, argv), "");
}

class ResponseFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    EngineOptionText[0] = 0;
    MessageBoxAnswerHook = [](const char* text, const char* title, unsigned style) {
      LastBox = {text, title, style, LastBox.count + 1};
      return IDOK;
    };
  }
  void TearDown() override {
    std::remove(kName);
    EngineOptionText[0] = 0;
  }
  void Write(const std::string& bytes) {
    FILE* f = std::fopen(kName, "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  static constexpr const char* kName = "shell_response.txt";
};

TEST_F(ResponseFileTest, LinesBecomeOneOptionLineWithoutTheEndMark) {
  Write("-N\r\n-X\r\nlast\x1A");
  AppendResponseFile(kName);
  EXPECT_STREQ(EngineOptionText, "-N  -X  last ");
}

TEST_F(ResponseFileTest, LoneLineFeedsStayAndARealLastByteIsKept) {
  Write("-N\n-X\rZ");
  AppendResponseFile(kName);
  EXPECT_STREQ(EngineOptionText, "-N\n-X\rZ ");
}

TEST_F(ResponseFileTest, MissingFileSaysSoAndTheStartGoesOn) {
  AppendResponseFile("no_such_response.txt");
  EXPECT_EQ(LastBox.text, "Can't Open no_such_response.txt");
  EXPECT_EQ(LastBox.title, "VELDRIN ERROR");
  EXPECT_STREQ(EngineOptionText, "");
}

TEST_F(ResponseFileTest, OptionTextIsCutAtItsCapacity) {
  std::string big(kEngineOptionTextSize + 100, 'x');
  AppendEngineOptionText(big.c_str());
  AppendEngineOptionText("more");
  EXPECT_EQ(std::strlen(EngineOptionText), static_cast<size_t>(kEngineOptionTextSize - 1));
}

}  // namespace
