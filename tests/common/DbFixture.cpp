#include "DbFixture.h"

#include "app/Language.h"
#include "db/DataModule.h"
#include "db/OpenDatabase.h"

#include <QDir>

const char* const kTestMasterPassword = "correct horse 'battery'";

void LoadEnglishForTests()
{
    static bool loaded = false;
    if (!loaded)
        loaded = LoadLanguageFileFrom(QStringLiteral(TRELVANI_SOURCE_DIR "/data/language/english.dat"));
    EXPECT_TRUE(loaded) << "english.dat not found";
}

QString CreateTestDatabase(const QString& fileName, const QString& masterPassword)
{
    LoadEnglishForTests();
    static int counter = 0;
    const QString folder = MakeTestFolder(QStringLiteral("db%1").arg(++counter));
    const QString path = folder + QLatin1Char('/') + fileName;
    if (!DataModuleCreate()->CreateNewDatabase(path, masterPassword)) {
        ADD_FAILURE() << "cannot create " << path.toStdString();
        return QString();
    }
    if (!OpenDatabase(path, masterPassword)) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return QString();
    }
    return path;
}

QByteArray HoldDatabaseInAnotherProcess(QProcess& holder, const QString& path)
{
    holder.start(QStringLiteral("isql-fb"), {QStringLiteral("-user"), QStringLiteral("SYSDBA"), path});
    if (!holder.waitForStarted())
        return {};
    holder.write("select 'READY' from RDB$DATABASE;\n");
    QByteArray output;
    while (!output.contains("READY") && holder.waitForReadyRead(20000))
        output += holder.readAll();
    return output;
}

void DbFixture::SetUp()
{
    databasePath = CreateTestDatabase();
    ASSERT_FALSE(databasePath.isEmpty());
    messages.clear();
}

void DbFixture::TearDown()
{
    DataModuleDestroy();
}
