#include "app/SingleInstance.h"
#include "TestEnv.h"

#include <QFile>
#include <QSysInfo>
#include <gtest/gtest.h>

namespace {

TEST(SingleInstance, ASecondCopyIsRefusedUntilTheFirstEnds)
{
    auto first = std::make_unique<SingleInstance>();
    ASSERT_TRUE(first->acquire());
    EXPECT_TRUE(first->lockPath().startsWith(TestHome()));
    SingleInstance second;
    EXPECT_FALSE(second.acquire());
    first.reset();
    SingleInstance third;
    EXPECT_TRUE(third.acquire());
}

TEST(SingleInstance, ALockLeftByADeadCopyIsTakenOver)
{
    SingleInstance probe;
    // A lock file naming a process that no longer exists, as a crashed copy leaves it.
    WriteTextFile(probe.lockPath(), "999999\ntest_app\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    EXPECT_TRUE(probe.acquire());
}

} // namespace
