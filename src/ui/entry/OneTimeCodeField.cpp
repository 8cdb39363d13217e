/*
 * Builds the editor's one-time-code row: a read-only, masked line holding the otpauth address, a
 * label with the code it gives now, and buttons to show, set up or remove the address. Set up and
 * Remove both change the address through SetUri, which records the notes line and calls refresh.
 * refresh parses the address, enables Show and Remove only when there is one, and writes the code
 * or the reason there is none. While a code shows, a single-shot timer re-runs refresh just after
 * each whole second.
 */
#include "ui/entry/OneTimeCodeField.h"

#include "app/Language.h"
#include "security/OtpAuthUri.h"
#include "ui/common/DialogRunner.h"
#include "ui/entry/OneTimeCodeSetupForm.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TOneTimeCodeField::TOneTimeCodeField(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pOneTimeCode"));
    eOneTimeCode = new QLineEdit(this);
    eOneTimeCode->setObjectName(QStringLiteral("eOneTimeCode"));
    // The user cannot type here, so every change goes through SetUri and is followed by a refresh.
    eOneTimeCode->setReadOnly(true);
    eOneTimeCode->setEchoMode(QLineEdit::Password);
    auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    bShowOneTimeCode = button("bShowOneTimeCode");
    bSetUpOneTimeCode = button("bSetUpOneTimeCode");
    bRemoveOneTimeCode = button("bRemoveOneTimeCode");
    lOneTimeCodeNow = new QLabel(this);
    lOneTimeCodeNow->setObjectName(QStringLiteral("lOneTimeCodeNow"));
    lOneTimeCodeNow->setTextFormat(Qt::PlainText);
    lOneTimeCodeNow->setWordWrap(true);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(4);
    layout->setColumnStretch(0, 1);
    layout->addWidget(eOneTimeCode, 0, 0);
    layout->addWidget(bShowOneTimeCode, 0, 1);
    layout->addWidget(lOneTimeCodeNow, 1, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bSetUpOneTimeCode);
    buttons->addWidget(bRemoveOneTimeCode);
    buttons->addStretch(1);
    layout->addLayout(buttons, 2, 0, 1, 2);

    connect(bShowOneTimeCode, &QPushButton::clicked, this, &TOneTimeCodeField::bShowOneTimeCodeClick);
    connect(bSetUpOneTimeCode, &QPushButton::clicked, this, &TOneTimeCodeField::bSetUpOneTimeCodeClick);
    connect(bRemoveOneTimeCode, &QPushButton::clicked, this, &TOneTimeCodeField::bRemoveOneTimeCodeClick);
    // Single-shot and re-armed only by a refresh that shows a code, so the ticking ends on its own
    // once the address is empty or invalid.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TOneTimeCodeField::refresh);
    TranslateForm();
}

void TOneTimeCodeField::TranslateForm()
{
    // The caption follows the current echo mode, so retranslating keeps it matching whether the
    // address is shown.
    bShowOneTimeCode->setText(GetLangText(eOneTimeCode->echoMode() == QLineEdit::Normal ? 35 : 34));
    bSetUpOneTimeCode->setText(GetLangText(739));
    bRemoveOneTimeCode->setText(GetLangText(740));
    // The row's caption names the set-up button; the field itself gets the same name.
    eOneTimeCode->setAccessibleName(GetLangText(730));
    refresh();
}

void TOneTimeCodeField::SetLabelSource(std::function<QString()> issuer, std::function<QString()> account)
{
    m_issuer = std::move(issuer);
    m_account = std::move(account);
}

void TOneTimeCodeField::SetUri(const QString& uri, int lineIndex)
{
    eOneTimeCode->setText(uri);
    // Puts the cursor at the start, so a long address shows its beginning rather than its end.
    eOneTimeCode->setCursorPosition(0);
    // NotesToSave puts the address back on this line. Set up and Remove pass on the index the
    // field was loaded with.
    m_lineIndex = lineIndex;
    refresh();
}

QString TOneTimeCodeField::Uri() const
{
    return eOneTimeCode->text();
}

void TOneTimeCodeField::refresh()
{
    const bool has = !Uri().isEmpty();
    bShowOneTimeCode->setEnabled(has);
    bRemoveOneTimeCode->setEnabled(has);
    if (!has) {
        m_timer.stop();
        lOneTimeCodeNow->clear();
        return;
    }
    const OtpAuthUri uri = OtpAuthUri::Parse(Uri());
    if (!uri.isValid()) {
        m_timer.stop();
        lOneTimeCodeNow->setText(GetLangText(720) + QStringLiteral(": ") + uri.errorText());
        return;
    }
    const OtpAuthUri::Code code = uri.codeAt(QDateTime::currentSecsSinceEpoch());
    if (!code.valid()) {
        m_timer.stop();
        lOneTimeCodeNow->setText(GetLangText(729));
        return;
    }
    lOneTimeCodeNow->setText(GetLangTextArgs(742, {code.code, QString::number(code.secondsLeft)}));
    // Aims 5 ms past the next whole second. For example, at a time ending in .300 s this gives
    // 1000 − 300 + 5 = 705 ms, so the countdown changes just after the second turns, not just
    // before it.
    m_timer.start(int(1000 - QDateTime::currentMSecsSinceEpoch() % 1000) + 5);
}

void TOneTimeCodeField::bShowOneTimeCodeClick()
{
    const bool show = eOneTimeCode->echoMode() != QLineEdit::Normal;
    eOneTimeCode->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
    bShowOneTimeCode->setText(GetLangText(show ? 35 : 34));
}

void TOneTimeCodeField::bSetUpOneTimeCodeClick()
{
    // The labels are read at click time, so the current title and user name are used. A callback
    // that was never set gives an empty label.
    TOneTimeCodeSetup_frm setup(m_issuer ? m_issuer() : QString(), m_account ? m_account() : QString(), this);
    if (RunModal(setup) == QDialog::Accepted)
        SetUri(setup.Uri().text(), m_lineIndex);
}

void TOneTimeCodeField::bRemoveOneTimeCodeClick()
{
    // Clearing the address makes refresh disable Show and Remove, stop the timer and empty the
    // code label.
    SetUri(QString(), m_lineIndex);
}
