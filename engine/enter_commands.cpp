// Without the target memory layer nothing can be written.
#include "engine/enter_commands.h"

#include "engine/handover.h"

uint32_t EnterBytesWritten = 0;

void WriteDataList(uint32_t address)
{
    EnterBytesWritten = 0;
    ShowError(34);
}
