#pragma once

#include <QObject>

class QLineEdit;

// Keeps a text box that shows a secret from publishing it behind the user's back: its Copy and Cut
// (keys and context menu) go through SecretClipboard (the hint for clipboard managers and the timed
// clearing), and a selection made in it (mouse, double or triple click, keyboard) is taken back
// from the X PRIMARY selection before the event loop runs again, so no other program can ask for it.
class SecretBoxGuard : public QObject
{
    Q_OBJECT
public:
    static void Install(QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SecretBoxGuard(QLineEdit* box);
    void copySelection(bool cut);
    void showMenu(const QPoint& globalPos);
    void takeBackSelection();

    QLineEdit* m_box;
    bool m_forwarding = false;
};
