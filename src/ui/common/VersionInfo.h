#pragma once

#include <QString>

class QObject;

// The program's version number: major.minor.release.build, compiled in from the project version.
class TVersionInfo
{
public:
    // The owner is accepted and ignored, as every caller passes one.
    explicit TVersionInfo(QObject* owner = nullptr);

    quint16 MajorVersion() const { return m_major; }
    quint16 MinorVersion() const { return m_minor; }
    quint16 ReleaseVersion() const { return m_release; }
    quint16 Build() const { return m_build; }

    // "8.1 build 312", or "8.1.2 build 312" when the release number is not 0.
    QString VersionText() const;
    // The same for the feedback mail, with "%20build%20" between version and build.
    QString FeedbackVersionText() const;

    static QString FormatVersion(quint16 major, quint16 minor, quint16 release, quint16 build,
                                 const QString& buildWord);

private:
    quint16 m_major;
    quint16 m_minor;
    quint16 m_release;
    quint16 m_build;
};
