#pragma once

#include <QString>

class Tdm1;

// Creates and fills a new database file on dm.MainConnection (see Tdm1::CreateNewDatabase). On
// failure, the engine's reason goes to `error` when given.
bool CreateDatabaseFile(Tdm1& dm, const QString& fileName, const QString& masterPassword,
                        QString* error = nullptr);
