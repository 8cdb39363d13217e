#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

// The values the program puts on the clipboard. Each carries the hint that clipboard managers honour
// so that their histories do not keep it, and is cleared again "ClearClipboardSeconds" (section
// "Options", default 30, 0 = never) after the copy, with a countdown in the status bar. Every
// clearing (timer, Clear Clipboard, closing, minimising) leaves alone a clipboard that no longer
// holds what the program put there: what the user copied elsewhere is theirs.
class SecretClipboard : public QObject
{
    Q_OBJECT
public:
    static SecretClipboard& instance();
    // The setting as it stands: 30 when it was never written, 0 for never.
    static int ClearClipboardSeconds();

    void copy(const QString& text);
    // A value that is worthless after a known time (a one-time code): cleared after exactly these
    // seconds, whatever the setting says; note, when given, stands before the countdown.
    void copy(const QString& text, int clearAfterSeconds, const QString& note = QString());
    // Empties the clipboard when it still holds the last value copied here; true when it did.
    bool clearIfOurs();
    // True while the clipboard holds the last value copied here.
    bool holdsOurs() const;
    // Seconds until the automatic clearing; 0 when none is pending.
    int secondsLeft() const { return m_secondsLeft; }

private:
    SecretClipboard();
    void tick();
    void stopCountdown();
    void showCountdown();

    QTimer m_timer;
    int m_secondsLeft = 0;
    QString m_note;
    // A digest of the copied text, so that no secret is kept here to compare against.
    QByteArray m_digest;
};
