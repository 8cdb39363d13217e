#include "app/GlobalFunctions.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::fprintf(stderr, "usage: trelvani-cli COMMAND [ARGS]\n");
    return 2;
}
