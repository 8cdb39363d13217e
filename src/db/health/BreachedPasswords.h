#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// A local copy of a breached-password list in the "Pwned Passwords" form: upper-case hex SHA-1 hashes of
// the passwords (UTF-8), each line "HASH:COUNT". Either one file of full hashes sorted by hash, or a
// folder of range files named after the first five hex digits ("21BD1", "21bd1" or "21BD1.txt")
// whose lines hold the remaining 35 digits, sorted. Nothing goes over the network.
//
// A list is outside input: only regular files are opened (a pipe or device named like a range file
// never blocks the check), every line read is bounded, and a line that holds no hash or stands out of
// order (a list sorted by count, blank lines, junk) makes the check fail instead of answering "not
// breached". The order is checked along the probes of each search.
class BreachedPasswords
{
public:
    // False, with the reason, when the path is neither a readable regular file nor a folder.
    bool open(const QString& path, QString& error);
    // True when the password's hash is in the list. Throws std::runtime_error, with a message naming
    // the file, when a file cannot be read or is no sorted hash list.
    bool contains(const QString& password) const;
    // The entries of a single-file list (its lines), or the range files of a folder. Reads the
    // whole file once; throws like contains.
    qint64 countEntries() const;

    QString path() const { return m_path; }
    bool isFolder() const { return m_folder; }

    static QString HashOf(const QString& password);

    // The searches on the bytes of one list, from any device (a file here, a buffer in a fuzz harness):
    // a whole list sorted by hash, and one range file with the 35 digits after the prefix. `name` is what
    // the errors call the list. Throw std::runtime_error as contains does.
    static bool SearchSortedList(QIODevice& list, const QString& name, const QByteArray& hash);
    static bool SearchRangeList(QIODevice& list, const QString& name, const QByteArray& suffix);
    // The longest line a list may hold: a hash, a colon and a count, with room to spare.
    static constexpr int kMaxLineLength = 128;

private:
    bool inSortedFile(const QByteArray& hash) const;
    bool inRangeFile(const QByteArray& hash) const;

    QString m_path;
    bool m_folder = false;
};
