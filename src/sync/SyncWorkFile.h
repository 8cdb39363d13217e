#pragma once

#include <QString>
#include <QTemporaryDir>

// Where one transfer keeps its local copy of the sync file: a private folder of its own in the
// temporary folder, holding the file under its usual name. Two processes, or two databases with the
// same file name, never share a copy; the folder's name carries the process id, so the folder of a
// killed process is recognised and removed at the next start (RemoveSyncLeftovers). The folder and
// the file go when the object does.
class SyncWorkFile
{
public:
    SyncWorkFile();
    SyncWorkFile(const SyncWorkFile&) = delete;
    SyncWorkFile& operator=(const SyncWorkFile&) = delete;

    // False when the folder could not be made (the reason in errorString) or no database is set.
    bool isValid() const { return !m_path.isEmpty(); }
    QString errorString() const;
    const QString& path() const { return m_path; }

private:
    QTemporaryDir m_folder;
    QString m_path;
};

// Removes the folders of SyncWorkFile objects whose process is gone.
void RemoveSyncLeftovers();
