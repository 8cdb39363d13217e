#pragma once

#include "db/Connection.h"

#include <QString>

// Makes a group of statements all or nothing inside the long transaction of the open database:
// unless release() was called, leaving the scope undoes everything since construction.
class DbSavepoint
{
public:
    // Starts a transaction when none is open. Throws DbError.
    explicit DbSavepoint(DbConnection& connection);
    ~DbSavepoint();
    DbSavepoint(const DbSavepoint&) = delete;
    DbSavepoint& operator=(const DbSavepoint&) = delete;

    void release();

private:
    DbConnection& m_connection;
    QString m_name;
    bool m_open = false;
};

// How many groups are open on the connection (a save inside one needs none of its own).
int SavepointDepth(const DbConnection& connection);
