/*
 * Maps result codes to fixed texts by a linear search of one table, falling back to generic texts
 * for codes it does not list.
 */
#include "platform/zxe4w32/error_text.h"

#include <cstdio>

#include "platform/zxe4w32/zxe4w32.h"

namespace zxe4w32 {

namespace {
struct CodeText {
    int code;
    const char* text;
};

// Stop-cause entries follow the break status bits: bit 14 gives cause 174, an emulator breakpoint.
constexpr CodeText kTexts[] = {
    {ZXE_OK, "No error"},
    {ZXE_ERR_HANDLE, "The emulator is not open"},
    {ZXE_ERR_PARAM, "Invalid parameter to the emulator"},
    {ZXE_ERR_IFNO, "Interface number out of range (0 to 3)"},
    {ZXE_ERR_OPEN_RECORD, "Invalid open parameters (or ZXE4W32_TARGET setting)"},
    {ZXE_ERR_RUNNING, "The target CPU is running"},
    {ZXE_ERR_REGISTER, "No such register"},
    {ZXE_ERR_DATA_ID, "No such emulator data record"},
    {ZXE_ERR_BREAK_FULL, "Too many emulator breakpoints"},
    {ZXE_ERR_FLASH_AREA, "Invalid flash area or flash record"},
    {ZXE_ERR_ROM_ENTRY, "Invalid emulation ROM entry"},
    {ZXE_ERR_COMMAND, "Unknown emulator command code"},
    {ZXE_STEP_DELAY_SLOT, "Step: branch executed with its delay slot"},
    {ZXE_NO_TRACE_DATA, "No trace data"},
    {ZXE_ERR_BUS, "Bus error: no memory at this address"},
    {ZXE_WARN_FLASH_WRITE, "Warning: flash memory is not written directly"},
    {ZXE_ERR_UNMAPPED, "Address not mapped (TLB miss or address error)"},
    {ZXE_TRACE_END, "No further trace frame"},
    // Stop causes: 160 + bit number of the break status.
    {170, "Forced break"},
    {171, "Hardware break (instruction)"},
    {172, "Debug break instruction (SDBBP)"},
    {173, "Hardware break (data access)"},
    {174, "Emulator breakpoint"},
    {176, "Break instruction"},
    {177, "Trace memory full"},
    {178, "Target CPU cannot continue (exception loop)"},
};
}   // namespace

void FormatErrorText(int code, char* buffer, size_t size)
{
    // With no room even for the terminating NUL, nothing is written.
    if (size == 0)
        return;
    for (const CodeText& t : kTexts) {
        if (t.code == code) {
            // Passing the text as an argument rather than as the format keeps any percent sign
            // literal; snprintf cuts a long text to size - 1 bytes and terminates it.
            std::snprintf(buffer, size, "%s", t.text);
            return;
        }
    }
    // An unlisted stop cause such as 175 reads "Break (cause 175)"; any other unlisted code gets
    // the generic emulator error text with its number.
    if (code >= 160 && code <= 183)
        std::snprintf(buffer, size, "Break (cause %d)", code);
    else
        std::snprintf(buffer, size, "Emulator error %d", code);
}

}   // namespace zxe4w32
