#pragma once

#include "security/OtpAuthUri.h"

#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QToolButton;

// The one-time code of the shown entry in the details panel: the current code, a countdown of its
// period and a copy button. Hidden for an entry without a code; a malformed address shows "invalid
// one-time code" and never a code. The code lives only on the screen and the clipboard.
class TOneTimeCodePanel : public QWidget
{
    Q_OBJECT
public:
    explicit TOneTimeCodePanel(QWidget* parent = nullptr);

    // The decrypted notes of the shown entry; empty for none.
    void SetNotes(const QString& notes);
    bool HasCode() const { return m_uri.isValid(); }
    // Copy One-Time Code: false when the entry has no working code. A code about to expire is copied
    // as the next one, and the clipboard is cleared when the copied code's period ends.
    bool CopyCode();
    void TranslateForm();
    // The clock (seconds since 1970); tests set their own.
    void SetClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    void Refresh();

    QLabel* lOneTimeCodeCaption = nullptr;
    QLabel* lOneTimeCode = nullptr;
    QProgressBar* barOneTimeCode = nullptr;
    QToolButton* bOneTimeCodeToClipboard = nullptr;

private:
    OtpAuthUri m_uri;
    bool m_hasLine = false;
    QTimer m_timer;
    std::function<qint64()> m_clock;
};
