// Ploxa entry point: everything else lives in the libraries.
#include "shell/application.h"

int main(int argc, char** argv)
{
    return RunPloxa(argc, argv);
}
