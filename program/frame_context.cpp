// Until the back-trace unwinds the stack, the frame of an address is the
// current one: its scope is the scope at the address, and the frame context
// stays as its owner set it.
#include "program/frame_context.h"

#include "engine/options.h"
#include "program/scopes.h"

namespace {
constexpr uint16_t kAssemblerToolchain = 16;
}

FrameContextState FrameContext;

uint32_t FindCallerFrame(uint32_t address)
{
    if (ToolchainKind == kAssemblerToolchain)
        return 0;
    return InnermostScopeAt(address);
}
