#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

// A file that holds secrets (an export, a printed report), written under a temporary name in the
// folder of its final path and moved there whole by commit(). The file is readable by the user only
// (0600) from its first byte, and a symbolic link planted at the final path is replaced, never
// followed: nothing is written where the link points and no other file's mode changes. Until commit
// nothing appears at the final path; without commit the temporary file is removed.
class SecretFile
{
public:
    explicit SecretFile(const QString& finalPath);

    // Creates the temporary file; false with the system's reason when the folder cannot take it.
    bool open(QString* error);
    // For writers that take a file name (printing, workbooks): the temporary file's path.
    QString temporaryPath() const { return m_temporary.fileName(); }
    QIODevice& device() { return m_temporary; }
    // Moves the written file to the final path, replacing what stands there.
    bool commit(QString* error);

private:
    QString m_finalPath;
    QTemporaryFile m_temporary;
};

// The whole of `data` as a secret file at `path` (see SecretFile).
bool WriteSecretFile(const QString& path, const QByteArray& data, QString* error);
