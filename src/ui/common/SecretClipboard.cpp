/*
 * Puts text on the system clipboard with a password-manager hint and keeps only its SHA-256
 * digest. A one-second timer counts down in the status bar and clears the clipboard at zero. Every
 * clearing path first compares the digest of the current clipboard text with the stored one, so
 * text copied elsewhere in the meantime is left alone. The single instance is made on first use
 * and never deleted.
 */
#include "ui/common/SecretClipboard.h"

#include "app/Language.h"
#include "app/Settings.h"
#include "ui/common/GuiGlobals.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QMimeData>
#include <algorithm>

namespace {

const QString kHintFormat = QStringLiteral("x-kde-passwordManagerHint");

QByteArray digestOf(const QString& text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

} // namespace

int SecretClipboard::ClearClipboardSeconds()
{
    const QString name = QStringLiteral("ClearClipboardSeconds");
    const QString section = QStringLiteral("Options");
    // An empty setting means it was never written and gives 30; a written negative number is
    // raised to 0, which turns clearing off.
    if (ReadSettingStr(name, section).trimmed().isEmpty())
        return 30;
    return std::max(0, ReadSettingInt(name, section));
}

SecretClipboard& SecretClipboard::instance()
{
    static SecretClipboard* clipboard = new SecretClipboard;
    return *clipboard;
}

SecretClipboard::SecretClipboard()
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &SecretClipboard::tick);
}

void SecretClipboard::copy(const QString& text)
{
    copy(text, ClearClipboardSeconds());
}

void SecretClipboard::copy(const QString& text, int clearAfterSeconds, const QString& note)
{
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(kHintFormat, QByteArrayLiteral("secret"));
    QApplication::clipboard()->setMimeData(data);
    m_digest = digestOf(text);

    // Any countdown from an earlier copy ends here, so each new copy starts a fresh count.
    stopCountdown();
    m_note = note;
    if (clearAfterSeconds > 0 && !text.isEmpty()) {
        m_secondsLeft = clearAfterSeconds;
        showCountdown();
        m_timer.start();
    } else if (!note.isEmpty()) {
        ShowStatusText(1, note);
    }
}

bool SecretClipboard::holdsOurs() const
{
    if (m_digest.isEmpty())
        return false;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasText() && digestOf(data->text()) == m_digest;
}

bool SecretClipboard::clearIfOurs()
{
    const bool ours = holdsOurs();
    if (ours)
        QApplication::clipboard()->clear();
    m_digest.clear();
    stopCountdown();
    return ours;
}

void SecretClipboard::tick()
{
    if (!holdsOurs()) {
        // The user copied something else meanwhile: nothing of ours is left to clear.
        m_digest.clear();
        stopCountdown();
        return;
    }
    // With 30 seconds, copy shows 30, the ticks show 29 down to 1, and the thirtieth tick clears.
    if (--m_secondsLeft > 0) {
        showCountdown();
        return;
    }
    clearIfOurs();
    ShowStatusText(1, GetLangText(248));
}

void SecretClipboard::showCountdown()
{
    const QString countdown = GetLangTextCount(523, 247, m_secondsLeft);
    ShowStatusText(1, m_note.isEmpty() ? countdown : m_note + QLatin1Char(' ') + countdown);
}

void SecretClipboard::stopCountdown()
{
    // The status text is emptied only when a countdown was running, so a note shown without one
    // stays.
    if (m_timer.isActive() || m_secondsLeft > 0)
        ShowStatusText(1, QString());
    m_timer.stop();
    m_secondsLeft = 0;
}
