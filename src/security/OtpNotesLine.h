#pragma once

#include <QString>

// Where an entry's one-time-code address lives: the first line of its notes that, trimmed, starts with
// "otpauth://totp" (any letter case). The line is found and replaced here and nowhere else, so that
// hand edits around it (blank lines, spaces, other text) survive.
class OtpNotesLine
{
public:
    // The line in these notes; none() when there is no such line.
    static OtpNotesLine Find(const QString& notes);
    // True when a line of text holds an address of its own.
    static bool IsOtpLine(const QString& line);

    bool found() const { return m_index >= 0; }
    // The address as it stands on the line, trimmed.
    QString uri() const { return m_uri; }
    int lineIndex() const { return m_index; }

    // The notes without the line.
    static QString Remove(const QString& notes);
    // The notes with the address on the line of the first one, or on a new last line when there is
    // none yet.
    static QString Put(const QString& notes, const QString& uri);
    // The notes with the address inserted as line lineIndex (as Remove left them: the editor takes the
    // line out and puts it back where it stood); past the end, or -1, it becomes the last line.
    static QString InsertAt(const QString& notes, const QString& uri, int lineIndex);
    // The notes to show: the address replaced by the mask, so that the secret is not on the screen.
    static QString Masked(const QString& notes, const QString& mask);

private:
    int m_index = -1;
    QString m_uri;
};
