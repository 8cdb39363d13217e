/*
 * Runs the widget tests with a fresh home per test, the offscreen platform unless another is set,
 * and icon button names installed.
 */
#include <QApplication>
#include <gtest/gtest.h>

#include "ui/common/IconButtonNames.h"

void InstallFreshHomePerTest();

int main(int argc, char* argv[])
{
    testing::InitGoogleTest(&argc, argv);
    InstallFreshHomePerTest();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallIconButtonNames();
    return RUN_ALL_TESTS();
}
