/*
 * Starts the program by handing the command line to runKodal.
 */
#include "app/Startup.h"

int main(int argc, char *argv[])
{
    return kodal::app::runKodal(argc, argv);
}
