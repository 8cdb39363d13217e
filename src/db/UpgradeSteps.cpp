#include "db/UpgradeSteps.h"

#include "app/CodePage.h"
#include "app/Language.h"
#include "app/WaitSeam.h"
#include "db/CodepageConversion.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/UpgradeCopy.h"
#include "db/UpgradeSchema.h"
#include "security/LegacyCipher.h"
#include "security/MasterKey.h"

namespace {

bool refused = false;

QString upgradeLocallyText()
{
    return QStringLiteral(
        "This database needs to be upgraded locally on the server before you can connect to it "
        "over Internet/LAN.\n\n"
        "Please run Trelvani locally on the database server to upgrade the database.");
}

void commitAndStart(DbConnection& connection)
{
    connection.commit();
    connection.startTransaction();
}

// Versions 1 and 2 kept this column in plain text: every non-empty value gets the legacy encryption
// under the legacy database key. The old bytes are the legacy code page's and reach the cipher as
// they are. No commit: the caller commits the values together with their version number, so that a
// step cut short never encrypts a value twice.
void encryptPlainColumn(Tdm1& dm, const QString& column)
{
    const LegacyCipherKey key(ToLegacyBytes(GetDbKey()));
    DbQuery& read = dm.sqlVar;
    read.setSql(QStringLiteral("select PELLORAINDEX, %1 from PELLORA_MAIN").arg(column));
    read.open();
    DbStatement& write = dm.sqlVarIBDAC;
    write.setSql(
        QStringLiteral("update PELLORA_MAIN set %1 = :VALUE where PELLORAINDEX = :PELLORAINDEX").arg(column));
    for (; !read.eof(); read.next()) {
        const QByteArray plain = read.field(1).asBytes();
        if (plain.isEmpty())
            continue;
        write.params().clear();
        write.params().setText(QStringLiteral("VALUE"), QString::fromLatin1(key.encrypt(plain)));
        write.params().setInteger(QStringLiteral("PELLORAINDEX"), read.field(0).asInteger());
        write.execute();
        KeepResponsive();
    }
    read.close();
}

// A step that is a script only: the script, then its version number.
void scriptStep(Tdm1& dm, const DbScript& script, int newVersion)
{
    RunUpgradeScript(script);
    commitAndStart(dm.MainConnection);
    KeepResponsive();
    dm.SetVersionNo(newVersion);
}

void convertToCurrentCipher(Tdm1& dm, int version, const QString& NewKey)
{
    QString error;
    if (!CodepageNoneToUtf8(version, &error))
        throw DbError(GetLangText(273) + QLatin1Char('\n') + error);
    // The script of the step joins the conversion's transaction: the rows it touches are the rows just
    // rewritten, and a step cut short leaves nothing of it behind.
    RunUpgradeScript(dm.sqlUpgrade5to6);
    DbStatement& write = dm.sqlVarIBDAC;
    write.setSql(QStringLiteral("update OPTIONS set DLLSTRING = :DLLSTRING"));
    write.params().clear();
    write.params().setText(QStringLiteral("DLLSTRING"), MakeVerificationRecord(NewKey));
    write.execute();
    // One commit for the converted rows, the new verification record and the version: a conversion
    // cut short leaves version 5 with every value in the legacy format, and runs again whole.
    dm.SetVersionNo(6);
}

} // namespace

bool TakeUpgradeRefusal()
{
    const bool result = refused;
    refused = false;
    return result;
}

void UpgradeOlderSchema(int version, const QString& NewKey)
{
    refused = false;
    Tdm1& dm = *DataModuleCreate();
    DbConnection& main = dm.MainConnection;
    if (version < kFirstCurrentCipherVersion && !main.isLocal()) {
        main.disconnect();
        refused = true;
        throw DbError(upgradeLocallyText());
    }
    if (version < kFirstCurrentCipherVersion && NewKey.isEmpty())
        throw DbError(GetLangText(274));

    if (!main.inTransaction())
        main.startTransaction();
    RenewUpgradeCopy(main);
    WidenColumnsForUpgrade(main);
    if (version < 2) {
        encryptPlainColumn(dm, QStringLiteral("COMMENT"));
        KeepResponsive();
        dm.SetVersionNo(2);
    }
    if (version < 3) {
        RunUpgradeScript(dm.sqlUpgrade2to3);
        commitAndStart(main);
        encryptPlainColumn(dm, QStringLiteral("USERNAME"));
        KeepResponsive();
        dm.SetVersionNo(3);
    }
    if (version < 4)
        scriptStep(dm, dm.sqlUpgrade3to4, 4);
    if (version < 5)
        scriptStep(dm, dm.sqlUpgrade4to5, 5);
    if (version < 6)
        convertToCurrentCipher(dm, version, NewKey);
    if (version < 7)
        scriptStep(dm, dm.sqlUpgrade6to7, 7);
    if (version < 8) {
        // The card table gets the character set of a new database; files of the older releases
        // had none, so their widths would count bytes.
        DbStatement statement(main);
        statement.setSql(QStringLiteral("alter database set default character set UTF8"));
        statement.execute();
        commitAndStart(main);
        RunTableScriptForUpgrade(dm.sqlUpgrade7to8);
        KeepResponsive();
        dm.SetVersionNo(8);
    }
}
