// No source file is ever opened yet, so there is nothing to close.
#include "program/source_files.h"

void CloseSourceFiles()
{
}
