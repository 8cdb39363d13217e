#pragma once

#include <QString>

// A local copy of a breached-password list in the "Pwned Passwords" form: upper-case hex SHA-1 hashes of
// the passwords (UTF-8), each line "HASH:COUNT". Either one file of full hashes sorted by hash, or a
// folder of range files named after the first five hex digits ("21BD1" or "21BD1.txt") whose lines
// hold the remaining 35 digits. Nothing goes over the network.
class BreachedPasswords
{
public:
    // False, with the reason, when the path is neither a readable file nor a folder.
    bool open(const QString& path, QString& error);
    // True when the password's hash is in the list. Throws std::runtime_error when a file cannot be read.
    bool contains(const QString& password) const;

    static QString HashOf(const QString& password);

private:
    bool inSortedFile(const QString& hash) const;
    bool inRangeFile(const QString& hash) const;

    QString m_path;
    bool m_folder = false;
};
