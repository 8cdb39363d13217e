/*
 * Builds the Browser options page: an integration switch, an unlock-request switch and one
 * checkbox per browser that BrowserManifests lists, kept in cbBrowsers under the browser's int
 * value. The two switches are read from and written to the "Options" section. Each browser box
 * instead mirrors whether that browser's manifest is installed for the default proxy path.
 * SaveSettings writes or removes manifests only where the wanted state differs from the installed
 * one.
 */
#include "ui/options/BrowserOptionsPage.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "app/Settings.h"
#include "integration/browser/BrowserManifests.h"
#include "ui/mainwindow/BrowserIntegration.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {

const QString kOptions = QStringLiteral("Options");

} // namespace

TBrowserOptionsPage::TBrowserOptionsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageBrowser"));
    auto* layout = new QVBoxLayout(this);
    cbBrowserIntegration = new QCheckBox(this);
    cbBrowserIntegration->setObjectName(QStringLiteral("cbBrowserIntegration"));
    cbBrowserUnlockRequest = new QCheckBox(this);
    cbBrowserUnlockRequest->setObjectName(QStringLiteral("cbBrowserUnlockRequest"));
    m_browsersBox = new QGroupBox(this);
    auto* browsers = new QVBoxLayout(m_browsersBox);
    for (BrowserManifests::Browser browser : BrowserManifests::All()) {
        auto* box = new QCheckBox(BrowserManifests::DisplayName(browser), m_browsersBox);
        // Object names follow the browser's enum value, so a browser with value 2 gets
        // "cbBrowser2".
        box->setObjectName(QStringLiteral("cbBrowser%1").arg(int(browser)));
        browsers->addWidget(box);
        cbBrowsers[int(browser)] = box;
    }
    layout->addWidget(cbBrowserIntegration);
    layout->addWidget(cbBrowserUnlockRequest);
    layout->addWidget(m_browsersBox);
    layout->addStretch(1);
    // The other choices mean something only while the integration is on.
    auto follow = [this](bool on) {
        cbBrowserUnlockRequest->setEnabled(on);
        m_browsersBox->setEnabled(on);
    };
    connect(cbBrowserIntegration, &QCheckBox::toggled, this, follow);
    // Starts disabled to match the still unchecked switch; when LoadSettings checks it later,
    // toggled fires and enables the dependent controls.
    follow(false);
    TranslateForm();
}

void TBrowserOptionsPage::TranslateForm()
{
    cbBrowserIntegration->setText(GetLangText(769));
    cbBrowserUnlockRequest->setText(GetLangText(770));
    m_browsersBox->setTitle(GetLangText(771));
}

void TBrowserOptionsPage::LoadSettings()
{
    // Only a stored value of exactly 1 checks the box; 0 or any other number leaves it unchecked.
    cbBrowserIntegration->setChecked(ReadSettingInt(QLatin1String(kBrowserIntegrationSetting), kOptions) ==
                                     1);
    cbBrowserUnlockRequest->setChecked(
        ReadSettingInt(QLatin1String(kBrowserUnlockRequestSetting), kOptions) == 1);
    const QString proxy = BrowserManifests::DefaultProxyPath();
    // The boxes show the state on disk, so a manifest written or removed outside the dialog shows
    // up each time the page loads.
    for (auto& [browser, box] : cbBrowsers)
        box->setChecked(BrowserManifests::Installed(BrowserManifests::Browser(browser), proxy));
}

bool TBrowserOptionsPage::SaveSettings()
{
    WriteSettingInt(QLatin1String(kBrowserIntegrationSetting), kOptions,
                    cbBrowserIntegration->isChecked() ? 1 : 0);
    WriteSettingInt(QLatin1String(kBrowserUnlockRequestSetting), kOptions,
                    cbBrowserUnlockRequest->isChecked() ? 1 : 0);
    const QString proxy = BrowserManifests::DefaultProxyPath();
    bool ok = true;
    for (auto& [id, box] : cbBrowsers) {
        const auto browser = BrowserManifests::Browser(id);
        // With the integration off, every browser counts as unwanted, so its manifest is removed
        // even while its box stays ticked.
        const bool wanted = box->isChecked() && cbBrowserIntegration->isChecked();
        if (wanted == BrowserManifests::Installed(browser, proxy))
            continue;
        QString error;
        // A failed write is reported with the browser's name and the error text. The loop goes on
        // with the remaining browsers, and the page then returns false.
        if (wanted && !BrowserManifests::Write(browser, proxy, &error)) {
            ShowError(GetLangTextArgs(772, {BrowserManifests::DisplayName(browser), error}));
            ok = false;
        } else if (!wanted) {
            BrowserManifests::Remove(browser, proxy);
        }
    }
    return ok;
}
