/*
 * Shows the one-time code found in an entry's notes, redrawn about once a second by a single-shot
 * timer. SetNotes finds the code line, parses its address and calls Refresh. Refresh draws the
 * code and the seconds left, then re-arms the timer, or stops it when there is no line or no valid
 * code. The m_clock function supplies the seconds for codeAt and codeToCopy, so tests can fix the
 * time. CopyCode hands the code and its seconds left to the secret clipboard.
 */
#include "ui/mainwindow/OneTimeCodePanel.h"

#include "app/Language.h"
#include "security/OtpNotesLine.h"
#include "ui/common/AppLook.h"
#include "ui/common/SecretClipboard.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

TOneTimeCodePanel::TOneTimeCodePanel(QWidget* parent)
    : QWidget(parent), m_clock([] { return QDateTime::currentSecsSinceEpoch(); })
{
    setObjectName(QStringLiteral("pOneTimeCode"));
    lOneTimeCodeCaption = new QLabel(this);
    lOneTimeCodeCaption->setObjectName(QStringLiteral("lOneTimeCodeCaption"));
    bOneTimeCodeToClipboard = new QToolButton(this);
    bOneTimeCodeToClipboard->setObjectName(QStringLiteral("bOneTimeCodeToClipboard"));
    bOneTimeCodeToClipboard->setIcon(CommandIcon(QStringLiteral("copy-password")));
    bOneTimeCodeToClipboard->setAutoRaise(true);
    lOneTimeCode = new QLabel(this);
    lOneTimeCode->setObjectName(QStringLiteral("lOneTimeCode"));
    lOneTimeCode->setTextFormat(Qt::PlainText);
    lOneTimeCode->setWordWrap(true);
    barOneTimeCode = new QProgressBar(this);
    barOneTimeCode->setObjectName(QStringLiteral("barOneTimeCode"));
    barOneTimeCode->setMaximumHeight(14);
    barOneTimeCode->setTextVisible(true);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(4);
    layout->setColumnStretch(1, 1);
    layout->addWidget(lOneTimeCodeCaption, 0, 0, 1, 2);
    layout->addWidget(bOneTimeCodeToClipboard, 1, 0);
    layout->addWidget(lOneTimeCode, 1, 1);
    layout->addWidget(barOneTimeCode, 2, 1);

    // Each refresh sets the next one just after the clock's next whole second, so the countdown
    // and the change of code come on time.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TOneTimeCodePanel::Refresh);
    connect(bOneTimeCodeToClipboard, &QToolButton::clicked, this, &TOneTimeCodePanel::CopyCode);
    setVisible(false);
}

void TOneTimeCodePanel::TranslateForm()
{
    lOneTimeCodeCaption->setText(GetLangText(730) + QLatin1Char(':'));
    bOneTimeCodeToClipboard->setToolTip(GetLangText(731));
    // Refreshing redraws the countdown format and the reason texts in the new language.
    Refresh();
}

void TOneTimeCodePanel::SetNotes(const QString& notes)
{
    const OtpNotesLine line = OtpNotesLine::Find(notes);
    m_hasLine = line.found();
    // Without a line the address is reset to an empty one, so HasCode turns false.
    m_uri = m_hasLine ? OtpAuthUri::Parse(line.uri()) : OtpAuthUri();
    setVisible(m_hasLine);
    Refresh();
}

void TOneTimeCodePanel::Refresh()
{
    if (!m_hasLine) {
        m_timer.stop();
        lOneTimeCode->clear();
        return;
    }
    const qint64 now = m_clock();
    const OtpAuthUri::Code code = m_uri.codeAt(now);
    bOneTimeCodeToClipboard->setEnabled(code.valid());
    barOneTimeCode->setVisible(code.valid());
    QFont font = lOneTimeCode->font();
    font.setBold(code.valid());
    lOneTimeCode->setFont(font);
    if (!code.valid()) {
        // Never a wrong code: the reason instead.
        m_timer.stop();
        // An address that parses but yields no code gets one text; a malformed one gets another,
        // with the parse error as tooltip.
        lOneTimeCode->setText(m_uri.isValid() ? GetLangText(729) : GetLangText(720));
        lOneTimeCode->setToolTip(m_uri.isValid() ? QString() : m_uri.errorText());
        return;
    }
    lOneTimeCode->setText(code.code);
    lOneTimeCode->setToolTip(QString());
    // The bar's range is the period, and its value is the seconds left, so it empties as the code
    // nears its change.
    barOneTimeCode->setRange(0, m_uri.period());
    barOneTimeCode->setValue(code.secondsLeft);
    barOneTimeCode->setFormat(GetLangTextFmt(748, QString::number(code.secondsLeft)));
    // The delay comes from the system clock, not m_clock: at 12.300 s it is 700 + 5 = 705 ms,
    // firing at 13.005 s, just past the boundary.
    m_timer.start(int(1000 - QDateTime::currentMSecsSinceEpoch() % 1000) + 5);
}

bool TOneTimeCodePanel::CopyCode()
{
    const OtpAuthUri::Code code = m_uri.codeToCopy(m_clock());
    if (!code.valid())
        return false;
    // The seconds left go with the code; the third text is passed only when code.next is set,
    // otherwise it is empty.
    SecretClipboard::instance().copy(code.code, code.secondsLeft, code.next ? GetLangText(732) : QString());
    return true;
}
