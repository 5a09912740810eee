// The flash write-back buffers.
#pragma once

void FreeFlashBuffers();   // frees every copy and clears the tables
