#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// What an entry keeps as a desktop-keyring item beyond title and password: its lookup attributes, the
// secret's content type, when it was made and changed, and the programs allowed to read it for good.
// They live as lines in the entry's notes, so that every build of the database format and the sync
// file keeps them:
//
//   secret-attribute: service=mail
//   secret-content-type: text/plain
//   secret-created: 1765630000
//   secret-modified: 1765630000
//   secret-allowed: /usr/bin/secret-tool
//
// Names and values are percent-encoded where they hold "%", "=", line breaks or other control
// characters, or blanks at either end. Lines are found anywhere in the notes (hand edits move them);
// a malformed line (no "=", an empty name, a time that is no number) counts as absent, never as a
// working attribute.
class SecretNotesBlock
{
public:
    static SecretNotesBlock Read(const QString& notes);

    QMap<QString, QString> attributes;
    QString contentType; // empty: text/plain
    qint64 created = 0;  // seconds since 1970 (UTC); 0 = unknown
    qint64 modified = 0;
    QStringList allowedPrograms; // executable paths

    // The notes with every line of the block replaced by these values, written after the other lines
    // (which stay as they were).
    QString WriteInto(const QString& notes) const;
    // The notes without the block's lines.
    static QString Strip(const QString& notes);
    // True when a line of notes belongs to the block (well-formed or not).
    static bool IsBlockLine(const QString& line);

    // A secret longer than an entry's password column holds lives on a line of its own,
    // "secret-value: <percent-encoded text>", and counts only while the password is empty (an edit of
    // the password in any build then wins). It is no block line: the block's writes leave it alone.
    static bool HasLongSecret(const QString& notes);
    static QString LongSecret(const QString& notes);
    // The notes with the line replaced by this secret (removed when it is empty), as the last line.
    static QString PutLongSecret(const QString& notes, const QString& secret);
    // The notes to show: the secret's value replaced by the mask.
    static QString MaskLongSecret(const QString& notes, const QString& mask);
};
