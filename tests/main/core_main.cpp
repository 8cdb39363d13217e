#include <QCoreApplication>
#include <gtest/gtest.h>

void InstallFreshHomePerTest();

int main(int argc, char* argv[])
{
    testing::InitGoogleTest(&argc, argv);
    InstallFreshHomePerTest();
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
