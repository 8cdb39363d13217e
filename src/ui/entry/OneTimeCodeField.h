#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The entry editor's one-time code: the otpauth address taken out of the notes (masked unless
// shown, since it holds the secret), the code it gives now, and the buttons to set it up or remove
// it. The editor puts the address back on its line of the notes when it saves.
class TOneTimeCodeField : public QWidget
{
    Q_OBJECT
public:
    explicit TOneTimeCodeField(QWidget* parent = nullptr);

    // The address as the notes held it (empty for none) and the line it stood on.
    void SetUri(const QString& uri, int lineIndex = -1);
    QString Uri() const;
    int LineIndex() const { return m_lineIndex; }
    // Where a bare secret's address gets its label: the entry's title and user name at that moment.
    void SetLabelSource(std::function<QString()> issuer, std::function<QString()> account);
    void TranslateForm();

    void bSetUpOneTimeCodeClick();
    void bRemoveOneTimeCodeClick();
    void bShowOneTimeCodeClick();

    QLineEdit* eOneTimeCode = nullptr;
    QPushButton* bShowOneTimeCode = nullptr;
    QPushButton* bSetUpOneTimeCode = nullptr;
    QPushButton* bRemoveOneTimeCode = nullptr;
    QLabel* lOneTimeCodeNow = nullptr;

private:
    void refresh();

    int m_lineIndex = -1;
    std::function<QString()> m_issuer;
    std::function<QString()> m_account;
    QTimer m_timer;
};
