#include <QApplication>
#include <gtest/gtest.h>

void InstallFreshHomePerTest();

int main(int argc, char* argv[])
{
    testing::InitGoogleTest(&argc, argv);
    InstallFreshHomePerTest();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
