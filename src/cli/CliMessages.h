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

private:
    std::optional<bool> m_answer;
};

CliMessages& CliSeam();
