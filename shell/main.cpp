#include "iowindow/window/io_window.h"
#include "shell/mdiapp.h"

int main(int argc, char** argv)
{
    InstallIoWindow();
    return OwlMain(argc, argv);
}
