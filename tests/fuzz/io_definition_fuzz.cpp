// The I/O definition file of the board's chip as the I/O window reads it,
// with the engine running: the load (preprocessor, entry tree), then every
// entry opened up to and read again, as selecting each one in turn does.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_engine.h"
#include "iowindow/store/io_def_store.h"
#include "iowindow/store/io_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartEngine("-XG");
    SetIoDefinitionDirectory(fuzz::WorkDirectory().c_str());
    fuzz::WriteInput(IoDefFileName(), data, size);
    if (IoDefLoad() != 0) {
        for (uint16_t n = 1; n != 0 && n <= IoHighestEntry(); ++n) {
            uint16_t line = 0;
            IoDefRevealNode(n, &line);
            IoDefParseEntryBodyAt(n, 1);
        }
    }
    IoDefClose();
    return 0;
}
