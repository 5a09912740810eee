#include "iowindow/store/io_temp_files.h"
#include "iowindow/window/io_window.h"
#include "shell/mdiapp.h"

int main(int argc, char** argv)
{
    RemoveIoTempLeftovers();
    InstallIoWindow();
    return OwlMain(argc, argv);
}
