/*
 * Exercises the wait dialog in two ways: through the global ShowWaitForm and HideWaitForm calls,
 * routed to a TWait_frm by a GuiWait seam, and by calling the form's own methods directly. The
 * fixture switches to English before each test so the second line can be compared with
 * GetLangText(57). It also clears the seam afterwards, because the seam and form live on each
 * test's stack. The checks cover blank text keeping the first line, the busy pointer override, the
 * fifteen-frame timer animation, and the progress bar replacing the second label.
 */
#include "UiTestSupport.h"

#include "app/Language.h"
#include "app/WaitSeam.h"
#include "ui/dialogs/WaitForm.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

class WaitFormTest : public ::testing::Test
{
protected:
    void SetUp() override { UseEnglish(); }
    void TearDown() override { SetWaitSeam(nullptr); }
};

TEST_F(WaitFormTest, BlankTextKeepsThePreviousLine)
{
    TWait_frm wait;
    GuiWait seam(wait);
    SetWaitSeam(&seam);
    EXPECT_TRUE(wait.WaitLabel1->text().isEmpty());
    EXPECT_EQ(wait.WaitLabel2->text(), GetLangText(57));

    ShowWaitForm(QStringLiteral("Connecting to the FTP server"));
    EXPECT_TRUE(wait.isVisible());
    // Whitespace-only text counts as blank, so the first line still reads the previous message.
    ShowWaitForm(QStringLiteral("   "));
    EXPECT_EQ(wait.WaitLabel1->text(), QStringLiteral("Connecting to the FTP server"));
    ShowWaitForm(QStringLiteral("Transferring the sync file..."));
    EXPECT_EQ(wait.WaitLabel1->text(), QStringLiteral("Transferring the sync file..."));
    HideWaitForm();
    EXPECT_FALSE(wait.isVisible());
}

TEST_F(WaitFormTest, ThePointerShowsBusyWhileTheWaitIsUpAndIsNormalAfterIt)
{
    TWait_frm wait;
    GuiWait seam(wait);
    SetWaitSeam(&seam);
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    ShowWaitForm(QStringLiteral("Connecting to the FTP server"));
    // Two shows before one hide: a single hide is still expected to clear the override, so
    // repeated shows must not stack overrides.
    ShowWaitForm(QStringLiteral("Transferring the sync file..."));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    HideWaitForm();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // A hide without a show leaves a cursor set by others alone.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    HideWaitForm();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    // Pops the override this test pushed so it does not leak into later tests.
    QApplication::restoreOverrideCursor();
}

TEST_F(WaitFormTest, AnimationRunsThroughFifteenFramesAndRestartsAfterHiding)
{
    TWait_frm wait;
    wait.ShowWaitForm(QStringLiteral("Working"), 0);
    EXPECT_TRUE(wait.Timer1.isActive());
    EXPECT_EQ(wait.Timer1.interval(), 500);
    // Ticks 1 to 14 step the frame counter; the fifteenth tick wraps it to 0, giving frames 0 to
    // 14.
    for (int tick = 1; tick <= 14; ++tick) {
        wait.Timer1Timer();
        EXPECT_EQ(wait.AnimateProgress(), tick);
    }
    wait.Timer1Timer();
    EXPECT_EQ(wait.AnimateProgress(), 0);
    // These leave the counter at 2. Without a reset on hide, the tick after showing again would
    // give 3 instead of 1.
    wait.Timer1Timer();
    wait.Timer1Timer();

    wait.HideWaitForm();
    EXPECT_FALSE(wait.Timer1.isActive());
    wait.ShowWaitForm(QString(), 0);
    wait.Timer1Timer();
    EXPECT_EQ(wait.AnimateProgress(), 1);
}

TEST_F(WaitFormTest, ProgressBarStandsInForTheSecondLineUntilHidden)
{
    TWait_frm wait;
    // A nonzero second argument becomes the bar's maximum; 0 asks for no bar.
    wait.ShowWaitForm(QStringLiteral("Converting"), 40);
    EXPECT_TRUE(wait.ProgressBar->isVisible());
    EXPECT_FALSE(wait.WaitLabel2->isVisible());
    EXPECT_EQ(wait.ProgressBar->maximum(), 40);
    wait.SetProgress(12);
    EXPECT_EQ(wait.ProgressBar->value(), 12);

    wait.HideWaitForm();
    wait.ShowWaitForm(QStringLiteral("Next"), 0);
    EXPECT_FALSE(wait.ProgressBar->isVisible());
    EXPECT_TRUE(wait.WaitLabel2->isVisible());
}

TEST(WaitAnimation, HasFifteenDistinctFrames)
{
    const std::vector<QPixmap> frames = DrawWaitAnimation(2.0);
    ASSERT_EQ(frames.size(), 15u);
    EXPECT_EQ(frames[0].deviceIndependentSize().toSize(), QSize(32, 32));
    EXPECT_NE(frames[0].toImage(), frames[1].toImage());
}

} // namespace
