#pragma once

#include "app/MessageSeam.h"

#include <optional>

// The command line's message seam: every message of the core goes to standard error. A command that
// knows the answer to a question the core may ask (an option such as --overwrite) sets it; otherwise
// the terminal is asked, and without a terminal the answer is No.
class CliMessages : public TerminalMessages
{
public:
    void show(Kind kind, const QString& text) override;
    bool question(const QString& text) override;

    void setAnswer(std::optional<bool> answer) { m_answer = answer; }
    // Errors and warnings shown so far (a core routine that reports failure only through a message).
    int problems() const { return m_problems; }

private:
    std::optional<bool> m_answer;
    int m_problems = 0;
};

CliMessages& CliSeam();
