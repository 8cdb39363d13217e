// The theme switch applied to open windows: in dark every region of the main window and every dialog
// turns dark with readable text, and back in light the window is drawn as before the switch.
#include "UiTestSupport.h"

#include "db/PelloraCard.h"
#include "db/PelloraMain.h"
#include "ui/dialogs/AboutForm.h"
#include "ui/dialogs/LogonForm.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/mainwindow/DetailsRegion.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/mainwindow/QuickFilterPanel.h"
#include "ui/ribbon/RibbonBar.h"
#include "ui/theme/Contrast.h"
#include "ui/theme/Theme.h"
#include "ui/views/ItemGrid.h"
#include "ui/views/ItemGridView.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
}

// The share of a picture's pixels that are light (a white panel left under a dark theme shows here,
// whether it comes from a palette, a style sheet or a paint routine of its own).
double LightShare(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    qint64 light = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            light += RelativeLuminance(QColor(image.pixel(x, y))) > 0.45;
    return image.isNull() ? 1.0 : double(light) / (qint64(image.width()) * image.height());
}

// The background a widget's text is drawn on: that of the nearest widget, itself included, that fills
// its background.
QColor BackgroundOf(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(w->backgroundRole());
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
            area && area->viewport() == w)
            return w->palette().color(w->backgroundRole());
    }
    return QApplication::palette().color(QPalette::Window);
}

// Every visible label with text under a widget reads at 4.5:1 on its background.
void ExpectReadableLabels(const QWidget* root, const char* where)
{
    int labels = 0;
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().trimmed().isEmpty())
            continue;
        ++labels;
        const QColor text = label->palette().color(label->foregroundRole());
        const QColor background = BackgroundOf(label);
        EXPECT_GE(ContrastRatio(text, background), kTextContrast)
            << where << ": " << label->objectName().toStdString() << " " << text.name().toStdString()
            << " on " << background.name().toStdString();
    }
    EXPECT_GT(labels, 0) << where;
}

// No visible widget under a root fills its background with a light colour.
void ExpectNoLightBackground(const QWidget* root, const char* where)
{
    QList<const QWidget*> widgets{root};
    for (const QWidget* w : root->findChildren<QWidget*>())
        widgets << w;
    for (const QWidget* w : widgets) {
        if (!w->isVisible() || !w->autoFillBackground())
            continue;
        const QColor background = w->palette().color(w->backgroundRole());
        EXPECT_LT(RelativeLuminance(background), 0.2)
            << where << ": " << w->metaObject()->className() << " " << w->objectName().toStdString() << " "
            << background.name().toStdString();
    }
}

// The share of pixels that differ between two pictures of the same size.
double Difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 1.0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 differ = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column)
            differ += x.pixel(column, row) != y.pixel(column, row);
    return double(differ) / (qint64(x.width()) * x.height());
}

class ThemeWindowTest : public UiDbTest
{
protected:
    void SetUp() override
    {
        UiDbTest::SetUp();
        ThemeManager::instance().apply(ThemeChoice::Light);
        const QString path = CreateTestDatabase();
        for (const char* title : {"Online banking", "Mail", "Router"}) {
            TPellora_Main entry;
            entry.SetPelloraIndex(-1);
            entry.SetTitle(QString::fromUtf8(title));
            entry.SetUserName(QStringLiteral("ann"));
            entry.SetPass(QStringLiteral("pw-x!"));
            entry.SetGroupName(QStringLiteral("Web"));
            entry.SetUrl(QStringLiteral("https://bank.example"));
            entry.SetComment(QStringLiteral("Notes on two\nlines"));
            ASSERT_TRUE(entry.SaveToDatabase(true));
        }
        TPellora_Card card;
        card.SetPelloraCardIndex(-1);
        card.SetCardName(QStringLiteral("Travel card"));
        card.SetNameOnCard(QStringLiteral("Ann Smith"));
        card.SetCardNumber(QStringLiteral("4111 1111 1111 1111"));
        card.SetExpirationMonth(QStringLiteral("12"));
        card.SetExpirationYear(QStringLiteral("2030"));
        ASSERT_TRUE(card.SaveToDatabase());
        // Logged on as the program is after its logon: the window opens no logon of its own.
        Session::Close();
        ASSERT_TRUE(Session::Open(path, QString::fromLatin1(kTestMasterPassword)));
    }

    void TearDown() override
    {
        ThemeManager::instance().apply(ThemeChoice::Light);
        UiDbTest::TearDown();
    }

    RecordingMessages messages;
    // A dialog the window opens by itself would wait for a click: it fails the test instead.
    ScriptedDialogs noDialogs{[](QDialog& dialog) {
        ADD_FAILURE() << "unexpected dialog " << dialog.metaObject()->className();
        return int(QDialog::Rejected);
    }};
};

TEST_F(ThemeWindowTest, OpenMainWindowTurnsDarkReadableAndBackToTheSameLight)
{
    TMainFormQV_frm window;
    window.ReopenViews();
    window.resize(1100, 700);
    window.show();
    settle();
    window.cxgPellora->focusedView()->focusFirstRow();
    window.cxgPellora->focusedView()->setFocus();
    settle();
    const QImage light = window.grab().toImage();
    EXPECT_EQ(window.Details->palette().color(QPalette::Window), QColor(Qt::white));

    ThemeManager::instance().apply(ThemeChoice::Dark);
    settle();
    const std::pair<const char*, QWidget*> regions[] = {{"ribbon", window.MainRibbon},
                                                        {"quick filter", window.QuickFilterPanel},
                                                        {"list", window.cxgPellora},
                                                        {"details", window.Details}};
    for (const auto& [name, region] : regions)
        EXPECT_LT(LightShare(region->grab().toImage()), 0.08) << name;
    ExpectNoLightBackground(&window, "main window");
    ExpectReadableLabels(window.Details, "entry details");
    EXPECT_EQ(window.Details->palette().color(QPalette::Window), DarkColours().panel);

    // The card's details too.
    window.cxgPellora->setFocusedLevel(TItemGrid::CreditCards);
    window.cxgPellora->focusedView()->focusFirstRow();
    settle();
    EXPECT_LT(LightShare(window.Details->grab().toImage()), 0.08) << "card details";
    ExpectReadableLabels(window.Details, "card details");
    window.cxgPellora->setFocusedLevel(TItemGrid::Passwords);
    window.cxgPellora->focusedView()->setFocus();
    settle();

    ThemeManager::instance().apply(ThemeChoice::Light);
    settle();
    EXPECT_LT(Difference(window.grab().toImage(), light), 0.002) << "light again, as before the switch";
    EXPECT_EQ(window.Details->palette().color(QPalette::Window), QColor(Qt::white));
}

TEST_F(ThemeWindowTest, DialogsAndMessageBoxesTurnDarkWhileOpen)
{
    TLogon_frm logon;
    TAbout_frm about;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Trelvani"), QStringLiteral("The file is missing."),
                    QMessageBox::Ok);
    const std::pair<const char*, QWidget*> dialogs[] = {
        {"logon", &logon}, {"about", &about}, {"message", &box}};
    for (const auto& [name, dialog] : dialogs)
        dialog->show();
    settle();
    ThemeManager::instance().apply(ThemeChoice::Dark);
    settle();
    for (const auto& [name, dialog] : dialogs) {
        EXPECT_LT(LightShare(dialog->grab().toImage()), 0.08) << name;
        ExpectNoLightBackground(dialog, name);
        ExpectReadableLabels(dialog, name);
    }
}

} // namespace
