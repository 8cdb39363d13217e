#pragma once

#include <QString>

// Replaces the master password of the open database (dm1->MainConnection): every encrypted value of
// entries, history rows and cards is decrypted with the current database key and encrypted again
// under the key of the new password, and the verification record is rewritten.
//
// A new password that differs from its confirmation shows text 115, a wrong current password text
// 116; nothing is written then. The change is all or nothing: it runs in one transaction that is
// committed only at its end and rolled back on any error (whose text is shown as an error), and the
// database key the program holds (GetDbKey) changes only after that commit. NEEDSSYNC is set with the
// change. True when the password was changed.
bool ChangeDbPassword(const QString& oldPassword, const QString& newPassword, const QString& confirmation);
