#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

// Keeps a second copy of the window program from running for the same user: the first copy holds a
// lock file in the user's runtime folder for its whole life (a crashed copy's lock is taken over).
class SingleInstance
{
public:
    explicit SingleInstance(const QString& name = QStringLiteral("trelvani"));
    // True when this process is the only running copy.
    bool acquire();
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
