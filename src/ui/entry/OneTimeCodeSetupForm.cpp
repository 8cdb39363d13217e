/*
 * Turns a pasted secret or otpauth address into an OtpAuthUri and shows the code it gives now.
 * Each edit reparses the input into m_uri through inputChanged. showCode then shows the code, the
 * parse error, or text 729 when no code can be computed. A one-second repeating timer keeps the
 * code current and stops on blank or bad input. OK parses once more before accepting, so Uri()
 * read after Accepted holds the parsed text.
 */
#include "ui/entry/OneTimeCodeSetupForm.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "ui/common/SecretBoxGuard.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TOneTimeCodeSetup_frm::TOneTimeCodeSetup_frm(const QString& issuer, const QString& account, QWidget* parent)
    : QDialog(parent), m_issuer(issuer), m_account(account)
{
    setObjectName(QStringLiteral("OneTimeCodeSetup_frm"));
    setWindowTitle(GetLangText(739));
    auto* prompt = new QLabel(GetLangText(741) + QLatin1Char(':'), this);
    eSecret = new QLineEdit(this);
    eSecret->setObjectName(QStringLiteral("eSecret"));
    eSecret->setMinimumWidth(360);
    SecretBoxGuard::Install(eSecret);
    prompt->setBuddy(eSecret);
    lCheck = new QLabel(this);
    lCheck->setObjectName(QStringLiteral("lCheck"));
    lCheck->setTextFormat(Qt::PlainText);
    lCheck->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(this);
    bOk = buttons->addButton(GetLangText(1), QDialogButtonBox::AcceptRole);
    bOk->setObjectName(QStringLiteral("bOk"));
    bOk->setDefault(true);
    bCancel = buttons->addButton(GetLangText(2), QDialogButtonBox::RejectRole);
    bCancel->setObjectName(QStringLiteral("bCancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(eSecret);
    layout->addWidget(lCheck);
    layout->addWidget(buttons);

    connect(eSecret, &QLineEdit::textChanged, this, &TOneTimeCodeSetup_frm::inputChanged);
    connect(bOk, &QPushButton::clicked, this, &TOneTimeCodeSetup_frm::bOkClick);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Started only by showCode on a valid code. It is not aligned to whole seconds, so the shown
    // countdown can lag by up to a second.
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &TOneTimeCodeSetup_frm::showCode);
}

void TOneTimeCodeSetup_frm::inputChanged()
{
    m_uri = OtpAuthUri::FromInput(eSecret->text(), m_issuer, m_account);
    showCode();
}

void TOneTimeCodeSetup_frm::showCode()
{
    // Blank input shows nothing at all, not an error.
    if (eSecret->text().trimmed().isEmpty()) {
        m_timer.stop();
        lCheck->clear();
        return;
    }
    if (!m_uri.isValid()) {
        m_timer.stop();
        lCheck->setText(m_uri.errorText());
        return;
    }
    const OtpAuthUri::Code code = m_uri.codeAt(QDateTime::currentSecsSinceEpoch());
    if (!code.valid()) {
        m_timer.stop();
        lCheck->setText(GetLangText(729));
        return;
    }
    lCheck->setText(GetLangTextArgs(742, {code.code, QString::number(code.secondsLeft)}));
    // The isActive check stops each keystroke from restarting the interval, which would keep
    // postponing the next tick.
    if (!m_timer.isActive())
        m_timer.start();
}

void TOneTimeCodeSetup_frm::bOkClick()
{
    // Parses again, so the check below judges exactly the text now in the box.
    inputChanged();
    // Nothing of a malformed input is kept: the dialog stays open with the reason.
    if (!m_uri.isValid()) {
        // Blank input gets its own message (723) instead of the parser's error text.
        ShowInfo(eSecret->text().trimmed().isEmpty() ? GetLangText(723) : m_uri.errorText());
        eSecret->setFocus();
        return;
    }
    accept();
}
