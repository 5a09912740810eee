#include "oracle/simulator.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace oracle {
namespace {

constexpr uint32_t kChunk = 4096;
// Far beyond what any test program needs; only a hung target gets here.
constexpr auto kStopBound = std::chrono::seconds(120);

::testing::AssertionResult CallFailed(const char* what, int code)
{
    return ::testing::AssertionFailure() << what << " returned " << code;
}

}   // namespace

Simulator::Simulator()
{
    ZxeSetIFNo(0);
    ZxeOpenParams params{};
    params.version = 1;
    handle_ = ZxeOpen(&params);
    if (handle_ == 0)
        openError_ = params.errorCode;
    else
        ZxeReset(handle_);
}

Simulator::~Simulator()
{
    if (handle_ != 0) {
        ZxeBreak(handle_);
        ZxeClose(handle_);
    }
}

::testing::AssertionResult Simulator::Opened() const
{
    if (handle_ != 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "ZxeOpen failed with code " << openError_;
}

::testing::AssertionResult Simulator::Load(const ElfImage& image)
{
    for (const ElfSegment& seg : image.segments) {
        for (uint32_t done = 0; done < seg.bytes.size(); done += kChunk) {
            uint32_t count = std::min<uint32_t>(kChunk, uint32_t(seg.bytes.size()) - done);
            ZxeMemAddress at{1, 0, seg.vaddr + done};
            if (int rc = ZxeWriteMemory(handle_, &at, &count, seg.bytes.data() + done))
                return CallFailed("ZxeWriteMemory", rc) << " at 0x" << std::hex << at.address;
        }
    }
    if (int rc = ZxeSetReg(handle_, ZXE_REG_PC, image.entry))
        return CallFailed("ZxeSetReg(PC)", rc);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Simulator::RunToStop(uint32_t* status)
{
    if (int rc = ZxeRun(handle_))
        return CallFailed("ZxeRun", rc);
    auto deadline = std::chrono::steady_clock::now() + kStopBound;
    ZxeStatusRecord info{};
    while (true) {
        if (int rc = ZxeInfo(handle_, &info))
            return CallFailed("ZxeInfo", rc);
        if (!(info.flags & ZXE_STATUS_RUNNING))
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            ZxeBreak(handle_);
            return ::testing::AssertionFailure() << "the target did not stop; PC 0x" << std::hex << Pc();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (int rc = ZxeGetBreakStatus(handle_, status))
        return CallFailed("ZxeGetBreakStatus", rc);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Simulator::Read(uint32_t address, uint32_t size, std::vector<uint8_t>* bytes)
{
    bytes->assign(size, 0);
    for (uint32_t done = 0; done < size; done += kChunk) {
        uint32_t count = std::min(kChunk, size - done);
        ZxeMemAddress at{1, 0, address + done};
        if (int rc = ZxeReadMemory(handle_, &at, &count, bytes->data() + done))
            return CallFailed("ZxeReadMemory", rc) << " at 0x" << std::hex << at.address;
    }
    return ::testing::AssertionSuccess();
}

uint32_t Simulator::ReadWord(uint32_t address)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(Read(address, 4, &bytes));
    return WordsFromBytes(bytes).at(0);
}

uint32_t Simulator::Pc()
{
    uint32_t pc = 0;
    EXPECT_EQ(ZxeGetReg(handle_, ZXE_REG_PC, &pc), 0);
    return pc;
}

std::vector<uint32_t> WordsFromBytes(const std::vector<uint8_t>& bytes)
{
    std::vector<uint32_t> words(bytes.size() / 4);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = uint32_t(bytes[4 * i]) << 24 | uint32_t(bytes[4 * i + 1]) << 16 | uint32_t(bytes[4 * i + 2]) << 8 |
            bytes[4 * i + 3];
    return words;
}

}   // namespace oracle
