#include "oracle/dry_fixture.h"

#include "oracle/host_process.h"

namespace oracle {

void DryProgram::SetUp()
{
    std::string error;
    image_ = ReadElfImage(BuildDir() + "/demo/dry", &error);
    ASSERT_TRUE(image_) << error;
    ASSERT_TRUE(sim_.Opened());
}

uint32_t DryProgram::Symbol(const char* name)
{
    auto value = image_->Symbol(name);
    EXPECT_TRUE(value) << name;
    return value.value_or(0);
}

uint32_t DryProgram::Register(uint32_t gpr)
{
    uint32_t value = 0;
    EXPECT_EQ(ZxeGetReg(sim_.handle(), 2 * gpr, &value), 0);   // GPR n is register number 2n
    return value;
}

void DryProgram::RunToBreakpoint(uint32_t address, int times)
{
    ZxeMemAddress at{0, 0, address};
    ASSERT_EQ(ZxeSetBreakpoint(sim_.handle(), &at), 0);
    for (int i = 0; i < times; ++i) {
        uint32_t status = 0;
        ASSERT_TRUE(sim_.RunToStop(&status));
        ASSERT_EQ(status & ZXE_BREAK_CAUSE_MASK, uint32_t(ZXE_BREAK_EMULATOR))
            << "stop " << i << " at 0x" << std::hex << sim_.Pc();
        ASSERT_EQ(sim_.Pc(), address);
    }
    ASSERT_EQ(ZxeRemoveBreakPoint(sim_.handle(), &at), 0);
}

}   // namespace oracle
