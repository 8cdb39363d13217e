#pragma once

#include <QString>
#include <QStringList>

// Every user-facing message and question of the core goes through this seam: the window side
// answers with message boxes, the command line with the terminal, tests with scripted replies.
class IMessages
{
public:
    enum class Kind
    {
        Plain,
        Information,
        Warning,
        Error
    };

    virtual ~IMessages() = default;
    virtual void show(Kind kind, const QString& text) = 0;
    // A Yes/No question; true means Yes. No is the answer a bare Enter gives.
    virtual bool question(const QString& text) = 0;
    // File choice; an empty result means cancelled. filter uses Qt's "Name (*.ext)" form.
    virtual QString chooseOpenFile(const QString& title, const QString& folder, const QString& filter) = 0;
    virtual QString chooseSaveFile(const QString& title, const QString& folder, const QString& filter) = 0;
};

// The seam in use; never null (a terminal implementation serves until a front end installs its own).
IMessages& Messages();
// Installs a seam (not owned); nullptr restores the terminal implementation.
void SetMessages(IMessages* messages);

void ShowPlainMessage(const QString& text);
void ShowInfo(const QString& text);
void ShowWarning(const QString& text);
void ShowError(const QString& text);
bool AskYesNo(const QString& text);

// Writes to standard error; questions are answered No unless a terminal is attached and the user types y.
class TerminalMessages : public IMessages
{
public:
    void show(Kind kind, const QString& text) override;
    bool question(const QString& text) override;
    QString chooseOpenFile(const QString& title, const QString& folder, const QString& filter) override;
    QString chooseSaveFile(const QString& title, const QString& folder, const QString& filter) override;
};
