// Without the emulator layer there is no target to bring into a known
// state: the environment keeps its defaults.
#include "target/config_file.h"

void InitTargetEnvironment(int mode)
{
}
