#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// A plain ini file a person can read and edit: "[section]" lines and "Name=value" lines, section
// texts and names exactly as given (blanks and backslashes kept, nothing escaped). Section and
// name lookups ignore letter case, as ini files always have.
class IniFile
{
public:
    explicit IniFile(QString path);

    // Reading never creates the file.
    std::optional<QString> read(const QString& section, const QString& name) const;
    bool write(const QString& section, const QString& name, const QString& value);
    bool eraseSection(const QString& section);

private:
    struct Lines
    {
        QStringList lines;
        bool ok = false;
    };
    Lines load() const;
    bool save(const QStringList& lines) const;
    // Index of the "[section]" line, or -1.
    static int findSection(const QStringList& lines, const QString& section);
    static int sectionEnd(const QStringList& lines, int sectionLine);

    QString m_path;
};
