// No flash area has been created yet, so there is nothing to free.
#include "target/flash_buffer.h"

void FreeFlashBuffers()
{
}
