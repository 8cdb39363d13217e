#include "app/SecretFile.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

SecretFile::SecretFile(const QString& finalPath) : m_finalPath(QFileInfo(finalPath).absoluteFilePath())
{
    const QFileInfo final(m_finalPath);
    // A hidden name beside the target, so that the rename never crosses file systems.
    m_temporary.setFileTemplate(
        QDir(final.absolutePath()).filePath(QLatin1Char('.') + final.fileName() + QStringLiteral(".XXXXXX")));
}

bool SecretFile::open(QString* error)
{
    // QTemporaryFile creates its file exclusively (never through a link) with mode 0600.
    if (m_temporary.open())
        return true;
    if (error)
        *error = m_temporary.errorString();
    return false;
}

bool SecretFile::commit(QString* error)
{
    auto failed = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!m_temporary.flush())
        return failed(m_temporary.errorString());
    m_temporary.close();
    if (QFileInfo(m_finalPath).isDir())
        return failed(QString::fromLocal8Bit(std::strerror(EISDIR)));
    // rename() replaces the final path itself, also when it is a symbolic link.
    if (std::rename(QFile::encodeName(m_temporary.fileName()).constData(),
                    QFile::encodeName(m_finalPath).constData()) != 0)
        return failed(QString::fromLocal8Bit(std::strerror(errno)));
    m_temporary.setAutoRemove(false);
    return true;
}

bool WriteSecretFile(const QString& path, const QByteArray& data, QString* error)
{
    SecretFile file(path);
    if (!file.open(error))
        return false;
    if (file.device().write(data) != data.size()) {
        if (error)
            *error = file.device().errorString();
        return false;
    }
    return file.commit(error);
}
