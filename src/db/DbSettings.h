#pragma once

#include <QString>

// The SYSDBA password the connections present: setting "DB Password" of "Options". The embedded
// engine does not check it; a Firebird server does.
QString DbPassword();
// The value used when the setting is empty.
extern const char* const kDefaultDbPassword;
