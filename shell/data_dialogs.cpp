// The entries of data_dialogs.h are built in shell/dialog_*.cpp, one file
// for each group of dialogs.
#include "shell/data_dialogs.h"
