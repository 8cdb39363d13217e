#include <QCoreApplication>
#include <gtest/gtest.h>

void InstallFreshHomePerTest();
void LoadEnglishForTests();

int main(int argc, char* argv[])
{
    testing::InitGoogleTest(&argc, argv);
    InstallFreshHomePerTest();
    QCoreApplication app(argc, argv);
    // The core's messages are language texts; a test run alone must read them as a full run does.
    LoadEnglishForTests();
    return RUN_ALL_TESTS();
}
