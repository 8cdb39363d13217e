/*
 * Holds the compiled-in version numbers and build number and formats them with a chosen word
 * before the build.
 */
#include "ui/common/VersionInfo.h"

#include "app/BuildNumber.h"

TVersionInfo::TVersionInfo(QObject* /*owner*/)
    : m_major(TRELVANI_VERSION_MAJOR), m_minor(TRELVANI_VERSION_MINOR), m_release(TRELVANI_VERSION_RELEASE),
      m_build(BuildNumber())
{
}

QString TVersionInfo::FormatVersion(quint16 major, quint16 minor, quint16 release, quint16 build,
                                    const QString& buildWord)
{
    QString text = QStringLiteral("%1.%2").arg(major).arg(minor);
    // A zero release is left out: 8, 1, 0, 312 with " build " gives "8.1 build 312".
    if (release != 0)
        text += QStringLiteral(".%1").arg(release);
    return text + buildWord + QString::number(build);
}

QString TVersionInfo::VersionText() const
{
    return FormatVersion(m_major, m_minor, m_release, m_build, QStringLiteral(" build "));
}

QString TVersionInfo::FeedbackVersionText() const
{
    // The spaces come percent-encoded because this text goes into a mailto address as it is.
    return FormatVersion(m_major, m_minor, m_release, m_build, QStringLiteral("%20build%20"));
}
