#pragma once

#include <QString>

class Tdm1;

// Creates and fills a new database file on dm.MainConnection (see Tdm1::CreateNewDatabase).
bool CreateDatabaseFile(Tdm1& dm, const QString& fileName, const QString& masterPassword);
