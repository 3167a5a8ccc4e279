#include "core/KodalStartup.h"

int main(int argc, char *argv[])
{
    return kodal::core::runKodal(argc, argv);
}
