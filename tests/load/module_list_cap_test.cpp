// The module list of a store with more source modules than the list holds:
// it offers the first 16384, sorted, and nothing beyond its work block.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/code_events.h"
#include "engine/handover.h"
#include "load/load_fixture.h"

namespace {

constexpr uint16_t kCodeWindowKind = 12;

class ModuleListCapTest : public LoadSession {
protected:
    // A store large enough for the modules (-B in units of 64000 bytes / 64).
    void SetUp() override { ui_.Start("-XG -B250000"); }
    void TearDown() override
    {
        ui_.onRequest = nullptr;
        LoadSession::TearDown();
    }
};

TEST_F(ModuleListCapTest, MoreModulesThanTheListHoldsOffersTheFirstSorted)
{
    const uint32_t total = kModuleListMax + 40;
    // Numbered backwards, so that the sort has to move every one.
    for (uint32_t n = 0; n < total; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "m%05u.c", total - n);
        ASSERT_EQ(AddModule(name, nullptr), 0) << n;
    }
    ASSERT_EQ(ModuleCount(), total);
    uint32_t listed = 0;
    std::vector<std::string> names;
    ui_.onRequest = [&](const RecordedRequest& r) {
        if (r.code != RequestModuleList)
            return;
        listed = r.a1 & 0xFFFF;
        const auto* positions = reinterpret_cast<const uint16_t*>(r.a2);
        for (uint32_t i = 0; i < listed; ++i)
            names.push_back(ModuleName(positions[i]));
        UiRequestArgs.a1 = r.a1 | 0xFFFFu << 16;   // nothing chosen
    };
    EngineInputMailbox.sender = kCodeWindowKind;
    ui_.SendKeyCode(kCodeModuleList);
    ASSERT_EQ(listed, kModuleListMax);
    for (uint32_t i = 0; i < listed; ++i) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "M%05u.C", total - kModuleListMax + 1 + i);
        ASSERT_EQ(names[i], expected) << i;
    }
}

}   // namespace
