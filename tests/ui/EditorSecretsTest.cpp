// Every way a secret leaves the editors for the clipboard or the X selection: Copy and Cut by key
// and by context menu go through the one secret clipboard (hint and timed clearing), and selecting
// a shown password publishes nothing.
#include "UiTestSupport.h"

#include "app/Settings.h"
#include "ui/common/SecretClipboard.h"
#include "ui/entry/NewPelloraForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString kSecret = QStringLiteral("Shown-Secret-42");

class EditorSecretsTest : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        UseEnglish();
        SecretClipboard::instance().clearIfOurs();
        QApplication::clipboard()->clear();
        editor = std::make_unique<TNewPellora_frm>();
        editor->show();
        editor->bePassword->setText(kSecret); // shown in clear, as a new entry's proposal is
        ASSERT_EQ(editor->bePassword->echoMode(), QLineEdit::Normal);
        editor->bePassword->setFocus();
        editor->bePassword->selectAll();
    }
    void TearDown() override
    {
        editor.reset();
        SecretClipboard::instance().clearIfOurs();
        DbFixture::TearDown();
    }

    // The clipboard holds the secret as the secret clipboard puts it there.
    void expectCopiedAsSecret()
    {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->text(), kSecret);
        EXPECT_EQ(data->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
        EXPECT_GT(SecretClipboard::instance().secondsLeft(), 0) << "the timed clearing runs";
    }

    std::unique_ptr<TNewPellora_frm> editor;
};

} // namespace

TEST_F(EditorSecretsTest, CopyAndCutKeysGoThroughTheSecretClipboard)
{
    QTest::keySequence(editor->bePassword, QKeySequence::Copy);
    expectCopiedAsSecret();
    EXPECT_EQ(editor->bePassword->text(), kSecret);

    SecretClipboard::instance().clearIfOurs();
    editor->bePassword->selectAll();
    QTest::keySequence(editor->bePassword, QKeySequence::Cut);
    expectCopiedAsSecret();
    EXPECT_TRUE(editor->bePassword->text().isEmpty());
}

TEST_F(EditorSecretsTest, TheContextMenuCopyGoesThroughTheSecretClipboard)
{
    bool triggered = false;
    QTimer::singleShot(0, [&] {
        QMenu* menu = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<QMenu*>(widget); shown && shown->isVisible())
                menu = shown;
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            if (action->text().startsWith(QLineEdit::tr("&Copy"))) {
                action->trigger();
                triggered = true;
            }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            editor->bePassword->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(editor->bePassword, &event);
    ASSERT_TRUE(triggered);
    expectCopiedAsSecret();
}

TEST_F(EditorSecretsTest, AMaskedPasswordIsNotCopied)
{
    editor->bShowPasswordClick();
    ASSERT_EQ(editor->bePassword->echoMode(), QLineEdit::Password);
    editor->bePassword->selectAll();
    QTest::keySequence(editor->bePassword, QKeySequence::Copy);
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
}

// Needs a platform with a selection (X11): run by ctest under Xvfb, skipped offscreen.
TEST_F(EditorSecretsTest, SelectingTheShownPasswordPublishesNothing)
{
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard->supportsSelection()) {
        ASSERT_TRUE(qEnvironmentVariableIsEmpty("TRELVANI_REQUIRE_SELECTION"));
        GTEST_SKIP() << "no selection on this platform";
    }
    clipboard->setText(QStringLiteral("before"), QClipboard::Selection);
    QLineEdit* box = editor->bePassword;
    // Double click, a triple click and a drag with the mouse, then select all by key.
    QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    EXPECT_NE(clipboard->text(QClipboard::Selection), kSecret);
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(2, box->height() / 2));
    QTest::mouseMove(box, QPoint(box->width() - 2, box->height() / 2));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(box->width() - 2, box->height() / 2));
    EXPECT_TRUE(box->hasSelectedText());
    EXPECT_NE(clipboard->text(QClipboard::Selection), box->selectedText());
    QTest::keySequence(box, QKeySequence::SelectAll);
    EXPECT_EQ(box->selectedText(), kSecret);
    EXPECT_NE(clipboard->text(QClipboard::Selection), kSecret);
}
