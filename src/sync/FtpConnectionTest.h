#pragma once

#include "sync/FtpSettings.h"

// The options dialog's connection test, run with the values typed in the dialog (not the stored
// ones): host, user, password, account and the proxy fields are trimmed here, the directory is used
// as typed. It logs on, changes to the directory, stores a small test file "pellora.test", checks that
// the listing shows it and deletes it again. Then it asks (text 179) whether to download and merge
// now; that download uses the stored settings (DownloadFromFTP), and its success shows text 180.
// Failures: text 181 when the test file is missing after the upload, text 182 with the reason for any
// other error. True when the test file arrived on the server. Never throws.
// merged (when given) tells whether the sync file was downloaded and merged after the question, so
// that the caller shows the changed entries.
bool TestFtpConnection(const FtpSettings& dialogValues, bool* merged = nullptr);

// The name of the test file on the server.
extern const char* const kFtpTestFileName;
