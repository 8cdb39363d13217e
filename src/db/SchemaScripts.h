#pragma once

#include <QString>

// Script texts of the schema (statements separated by ";").
QString NewDatabaseScript();
// The script that brings a database of version `from` to from + 1 (1 to 7); the step from 1 to 2
// has an empty script.
QString UpgradeScript(int from);
