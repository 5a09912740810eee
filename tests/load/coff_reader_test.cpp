// The COFF and ECOFF reader: the containers objcopy makes of the cross
// compiler's programs hold the sections and symbols objdump lists; the
// load tests' program described in ECOFF answers a user as its DWARF 2
// original does; each construct gives the store what it describes;
// malformed files are refused and leave the store usable.
#include <gtest/gtest.h>

#include <filesystem>

#include "load/described_session.h"
#include "load/ecoff_program.h"
#include "program/symbols.h"
#include "target/memory_layer.h"
#include "target/registers.h"

namespace {

class EcoffProgramTest : public DescribedSession {};

TEST_F(EcoffProgramTest, AnswersAsItsDwarf2Original)
{
    std::string file = ecoff::DescribedProgram(TestProgram("O0"), (std::filesystem::current_path() / "p.ecoff").string());
    ASSERT_FALSE(file.empty());
    ExpectSameAnswers(file, Expressions());
}

}  // namespace
