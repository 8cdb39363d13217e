// trelvani-cli totp: the current one-time code of an entry, from the address in its notes.
#include "CliRunner.h"

#include "app/Language.h"
#include "security/OtpAuthUri.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kMaster = QStringLiteral("Correct horse 1");
const QString kAddress = QStringLiteral("otpauth://totp/Bank:alice?secret=JBFHX9CSUMMI2IFV&issuer=Bank");

QString languageText(int id)
{
    static const bool loaded = LoadLanguageFileFrom(QString::fromUtf8(TRELVANI_SOURCE_DIR) +
                                                    QStringLiteral("/data/language/english.dat"));
    EXPECT_TRUE(loaded);
    return GetLangText(id);
}

// Three entries are added in SetUp; the tests address them as keys 0, 1 and 2, in the order they
// were added, and use 7 for a key with no entry.
class CliTotp : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_path = m_folder.path() + QStringLiteral("/totp.fdb");
        ASSERT_EQ(RunCli({QStringLiteral("create"), m_path}, Lines({kMaster})).status, 0);
        // The otpauth address sits on a line of its own between other lines of the notes.
        addEntry(QStringLiteral("With code"),
                 QStringLiteral("pin 1234\n") + kAddress + QStringLiteral("\nmore"));
        addEntry(QStringLiteral("Without"), QStringLiteral("nothing here"));
        // An address with digits=9, which the tests expect the totp command to refuse.
        addEntry(QStringLiteral("Broken"),
                 QStringLiteral("otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=9"));
    }
    void addEntry(const QString& title, const QString& notes)
    {
        const CliResult added = RunCli({QStringLiteral("add"), m_path, QStringLiteral("--title"), title,
                                        QStringLiteral("--notes"), notes},
                                       Lines({kMaster, QStringLiteral("pw-") + title}));
        ASSERT_EQ(added.status, 0) << added.err.toStdString();
    }
    CliResult totp(const QString& key, bool json)
    {
        QStringList arguments{QStringLiteral("totp"), m_path, key};
        if (json)
            arguments << QStringLiteral("--json");
        return RunCli(arguments, Lines({kMaster}));
    }

    QTemporaryDir m_folder;
    QString m_path;
};

TEST_F(CliTotp, PrintsTheCodeAndItsSecondsLeft)
{
    // The same address, parsed here, gives the codes the command should print.
    const OtpAuthUri uri = OtpAuthUri::Parse(kAddress);
    for (const bool json : {false, true}) {
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const CliResult result = totp(QStringLiteral("0"), json);
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        ASSERT_EQ(result.status, 0) << result.err.toStdString();
        QString code;
        int secondsLeft = 0;
        if (json) {
            const QJsonObject record = QJsonDocument::fromJson(result.out.toUtf8()).array().at(0).toObject();
            EXPECT_EQ(record.value(QStringLiteral("PELLORAINDEX")).toInt(), 0);
            EXPECT_EQ(record.value(QStringLiteral("PERIOD")).toInt(), 30);
            code = record.value(QStringLiteral("CODE")).toString();
            secondsLeft = record.value(QStringLiteral("SECONDS_LEFT")).toInt();
        } else {
            // Text output is two non-empty lines of the form "label: value"; the value is whatever
            // follows the first colon.
            const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            ASSERT_EQ(lines.size(), 2) << result.out.toStdString();
            code = lines[0].section(QLatin1Char(':'), 1).trimmed();
            secondsLeft = lines[1].section(QLatin1Char(':'), 1).trimmed().toInt();
        }
        // The command ran at some second between the two readings of the clock.
        bool matches = false;
        // Each second from before to after is tried, e.g. 100 and 101, so a run that crosses into
        // a new period still matches.
        for (qint64 t = before; t <= after; ++t) {
            const OtpAuthUri::Code expected = uri.codeAt(t);
            matches = matches || (expected.code == code && expected.secondsLeft == secondsLeft);
        }
        EXPECT_TRUE(matches) << code.toStdString() << " " << secondsLeft;
    }
}

TEST_F(CliTotp, EntriesWithoutAWorkingCodeSayWhy)
{
    const struct
    {
        const char* key;
        QString message;
    } cases[] = {
        {"1", languageText(745).replace(QStringLiteral("%s"), QStringLiteral("1"))},
        {"2", languageText(720) + QStringLiteral(": ") + languageText(726)},
        {"7", languageText(290).replace(QStringLiteral("%s"), QStringLiteral("7"))},
    };
    for (const auto& c : cases) {
        const CliResult result = totp(QString::fromLatin1(c.key), false);
        // Each case fails with status 1, prints nothing on standard output and puts its message on
        // standard error.
        EXPECT_EQ(result.status, 1) << c.key;
        EXPECT_TRUE(result.out.isEmpty()) << c.key;
        EXPECT_TRUE(result.err.contains(c.message)) << c.key << ": " << result.err.toStdString();
    }
}

} // namespace
