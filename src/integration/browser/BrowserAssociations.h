#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// The connections the user allowed for one database: a name and the identification key of the browser
// that asked. Kept as JSON, which the database side stores encrypted under its key.
struct BrowserAssociation
{
    QString id;
    QByteArray idKey;
};

class BrowserAssociations
{
public:
    // Unreadable or empty bytes give no associations.
    static BrowserAssociations FromJson(const QByteArray& json);
    QByteArray toJson() const;

    // True when the name is known with exactly this key.
    bool matches(const QString& id, const QByteArray& idKey) const;
    // The name, made unique by a number when it is taken already.
    QString add(const QString& id, const QByteArray& idKey);
    bool remove(const QString& id);
    const std::vector<BrowserAssociation>& all() const { return m_list; }

private:
    std::vector<BrowserAssociation> m_list;
};
