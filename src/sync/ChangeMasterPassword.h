#pragma once

#include <QString>

// The master-password change as the user asks for it: the database's values move to the new key
// (ChangeDbPassword), and so do the stored FTP and proxy passwords and the browser connections,
// which are kept under the database key as well; without them moving, every later transfer would
// fail its login and every browser would have to connect again. Messages
// and the result are those of ChangeDbPassword.
bool ChangeMasterPassword(const QString& oldPassword, const QString& newPassword,
                          const QString& confirmation);
