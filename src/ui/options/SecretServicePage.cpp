/*
 * Builds the Secret Service options page in code: a switch, a group name field with its label, and
 * a wrapped label for the keyring host's state. The switch and the group name are kept in the
 * "Options" section. The state label is set only in TranslateForm, so it shows the state as of the
 * last translation.
 */
#include "ui/options/SecretServicePage.h"

#include "app/Language.h"
#include "app/Settings.h"
#include "ui/secretservice/KeyringHost.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString kOptions = QStringLiteral("Options");

} // namespace

TSecretServicePage::TSecretServicePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageSecretService"));
    auto* layout = new QVBoxLayout(this);
    cbSecretService = new QCheckBox(this);
    cbSecretService->setObjectName(QStringLiteral("cbSecretService"));
    layout->addWidget(cbSecretService);
    auto* form = new QFormLayout();
    lSecretServiceGroup = new QLabel(this);
    eSecretServiceGroup = new QLineEdit(this);
    eSecretServiceGroup->setObjectName(QStringLiteral("eSecretServiceGroup"));
    // The width of an entry's group.
    eSecretServiceGroup->setMaxLength(100);
    // The buddy link lets the label's mnemonic move focus to the field.
    lSecretServiceGroup->setBuddy(eSecretServiceGroup);
    form->addRow(lSecretServiceGroup, eSecretServiceGroup);
    layout->addLayout(form);
    lSecretServiceState = new QLabel(this);
    lSecretServiceState->setObjectName(QStringLiteral("lSecretServiceState"));
    lSecretServiceState->setWordWrap(true);
    layout->addWidget(lSecretServiceState);
    layout->addStretch();
    TranslateForm();
    // The page shows its values even where the dialog keeps its design values.
    LoadSettings();
}

void TSecretServicePage::TranslateForm()
{
    cbSecretService->setText(GetLangText(801));
    lSecretServiceGroup->setText(GetLangText(802) + QLatin1Char(':'));
    const TKeyringHost* host = TKeyringHost::Instance();
    // Without a keyring host instance, the label shows the text for the Off state.
    lSecretServiceState->setText(
        GetLangText(TKeyringHost::StateText(host ? host->state() : TKeyringHost::State::Off)));
}

void TSecretServicePage::LoadSettings()
{
    cbSecretService->setChecked(ReadSettingFlag(QStringLiteral("SecretService"), kOptions));
    eSecretServiceGroup->setText(TKeyringHost::GroupSetting());
}

void TSecretServicePage::SaveSettings()
{
    WriteSettingInt(QStringLiteral("SecretService"), kOptions, cbSecretService->isChecked() ? 1 : 0);
    const QString group = eSecretServiceGroup->text().trimmed();
    // A blank or all-space group is stored as "Secret Service"; "  Work " is stored as "Work".
    WriteSettingStr(QStringLiteral("SecretServiceGroup"), kOptions,
                    group.isEmpty() ? QStringLiteral("Secret Service") : group);
}
