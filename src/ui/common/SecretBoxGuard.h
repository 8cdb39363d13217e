#pragma once

#include <QObject>
#include <QString>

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
    // Overwrites the box's text and the copy it shows in place, then empties it.
    static void Wipe(QLineEdit* box);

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

// Holds a secret box's text and the copy it lays out for display while something changes the box (an
// event it handles, a new echo mode). Qt gives back the copies it replaces without overwriting them; a
// copy the box let go of meanwhile is held here alone and is overwritten when this goes.
class SecretBoxHold
{
public:
    explicit SecretBoxHold(const QLineEdit* box);
    ~SecretBoxHold();
    SecretBoxHold(const SecretBoxHold&) = delete;
    SecretBoxHold& operator=(const SecretBoxHold&) = delete;

private:
    QString m_text;
    QString m_display;
};
