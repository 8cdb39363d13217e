#pragma once

#include "TestEnv.h"

#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

// The master password of the databases the fixture creates.
extern const char* const kTestMasterPassword;

// Loads the English language file, so that message texts compare with GetLangText.
void LoadEnglishForTests();

// Creates a fresh database file in a new test folder with the master password and opens it the way
// the logon does (dm1 connected with its transaction open, database key set). Returns the path;
// an empty text (with a test failure recorded) when creating or opening failed.
QString CreateTestDatabase(const QString& fileName = QStringLiteral("test.fdb"),
                           const QString& masterPassword = QString::fromLatin1(kTestMasterPassword));

// Writes entries keyed 0 to count - 1 into the open database and commits them: titles out of key order
// and some equal ("Entry <(key * 37) % 200>"), so an order comes from the select; user names
// "user<key>", passwords "pw<key>" and, when asked, notes "notes <key>", encrypted as stored.
void InsertNumberedEntries(int count, bool withNotes = false);

// Starts isql-fb on the database and waits until it has the file open, as another program of the
// user would hold it. The child inherits the lock folder, so both processes coordinate on one file.
// Returns isql's output so far; it holds "READY" when the file is held.
QByteArray HoldDatabaseInAnotherProcess(QProcess& holder, const QString& path);

// A test with an open fresh database; the messages of the core are recorded, dm1 is freed afterwards.
class DbFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    RecordingMessages messages;
    QString databasePath;
};
