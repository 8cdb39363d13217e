#pragma once

#include "app/MessageSeam.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

// Gives every test its own HOME and XDG folders (set before each test by the test main), so that
// settings, data folders and lock files never leak between tests or into the user's own.
QString TestHome();
// A fresh empty folder inside the test's home.
QString MakeTestFolder(const QString& name);
void WriteTextFile(const QString& path, const QByteArray& data);
QByteArray ReadFileBytes(const QString& path);

// The message seam for tests: records every message and answers questions and file choices from a script.
class RecordingMessages : public IMessages
{
public:
    struct Entry
    {
        Kind kind;
        QString text;
    };

    RecordingMessages();
    ~RecordingMessages() override;

    void show(Kind kind, const QString& text) override;
    bool question(const QString& text) override;
    QString chooseOpenFile(const QString& title, const QString& folder, const QString& filter) override;
    QString chooseSaveFile(const QString& title, const QString& folder, const QString& filter) override;

    std::vector<Entry> entries;
    QStringList questions;
    std::deque<bool> answers;         // questions with no scripted answer get No
    std::deque<QString> fileNames;    // file choices with no scripted name are cancelled
    std::function<void()> onQuestion; // runs as each question is asked, before it is answered

    QStringList texts() const;
    bool contains(const QString& text) const;
    void clear();
};
