// A breached-password list is outside input: a wrong or hostile list must make the check fail with
// a clear message, never answer "not breached" or block.
#include "DbFixture.h"
#include "db/health/BreachedPasswords.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The one password the list must report as breached; sortedLines gives it a count of 7.
const QString kLeaked = QStringLiteral("Leaked-Pa55word!x");

// A list line: the password's hash, a colon, then the count, such as "<hash>:7".
QByteArray hashLine(const QString& password, int count)
{
    return BreachedPasswords::HashOf(password).toLatin1() + ':' + QByteArray::number(count);
}

// Hashes of 300 passwords with the leaked one among them, sorted by hash.
QList<QByteArray> sortedLines()
{
    // Together with the 300 generated passwords this makes 301 lines.
    QList<QByteArray> lines{hashLine(kLeaked, 7)};
    for (int i = 0; i < 300; ++i)
        lines << hashLine(QStringLiteral("p%1").arg(i), i + 1);
    // A byte-wise sort of whole lines, which orders them by their hash prefix.
    std::sort(lines.begin(), lines.end());
    return lines;
}

struct ListCase
{
    const char* name;
    std::function<QByteArray()> content;
    bool valid; // true: the leaked password is found; false: the check fails with a message
};

class BreachList : public ::testing::TestWithParam<ListCase>
{
protected:
    void SetUp() override
    {
        LoadEnglishForTests();
        // Every case writes its list into this temporary folder, so the folder must have been
        // created.
        ASSERT_TRUE(folder.isValid());
    }
    QString write(const QString& name, const QByteArray& content)
    {
        // The path is returned even if opening failed, and the failed EXPECT marks the test.
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }
    QTemporaryDir folder;
};

// The folder form reuses the fixture without parameters.
using BreachFolder = BreachList;

QByteArray joined(const QList<QByteArray>& lines, const char* separator = "\r\n")
{
    // The separator also ends the last line. For example, {"a", "b"} gives "a\r\nb\r\n".
    return lines.join(separator) + separator;
}

} // namespace

TEST_P(BreachList, OneSortedFileFindsOrRefuses)
{
    BreachedPasswords list;
    QString error;
    // Opening succeeds even for a bad list; the fault shows only when contains reads the file.
    ASSERT_TRUE(list.open(write(QStringLiteral("list.txt"), GetParam().content()), error));
    if (GetParam().valid) {
        EXPECT_TRUE(list.contains(kLeaked));
        EXPECT_FALSE(list.contains(QStringLiteral("never seen")));
        return;
    }
    // An invalid list must throw std::runtime_error, and the message must name the file.
    try {
        list.contains(kLeaked);
        FAIL() << "no error for a list that is no sorted hash list";
    } catch (const std::runtime_error& failure) {
        EXPECT_TRUE(QString::fromStdString(failure.what()).contains(QStringLiteral("list.txt")))
            << failure.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, BreachList,
    ::testing::Values(ListCase{"Sorted", [] { return joined(sortedLines()); }, true},
                      ListCase{"SortedWithLineFeeds", [] { return joined(sortedLines(), "\n"); }, true},
                      ListCase{"SortedByCount",
                               [] {
                                   QList<QByteArray> lines = sortedLines();
                                   std::sort(lines.begin(), lines.end(),
                                             [](const QByteArray& a, const QByteArray& b) {
                                                 // mid(41) takes the text after the first 41 bytes
                                                 // and reads it as the count; the highest count comes
                                                 // first, so hash order is lost.
                                                 return a.mid(41).toInt() > b.mid(41).toInt();
                                             });
                                   return joined(lines);
                               },
                               false},
                      ListCase{"Shuffled",
                               [] {
                                   QList<QByteArray> lines = sortedLines();
                                   // The fixed seed gives the same shuffled order on every run.
                                   std::shuffle(lines.begin(), lines.end(), std::mt19937(7));
                                   return joined(lines);
                               },
                               false},
                      ListCase{"BlankLines", [] { return joined(sortedLines(), "\r\n\r\n"); }, false},
                      ListCase{"BinaryJunk",
                               [] {
                                   QByteArray junk;
                                   std::mt19937 random(3);
                                   // 20000 random bytes from a fixed seed, with no line structure
                                   // to trust.
                                   for (int i = 0; i < 20000; ++i)
                                       junk += char(random() % 256);
                                   return junk;
                               },
                               false},
                      ListCase{"NoLineBreaks", [] { return QByteArray(4 << 20, 'A'); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BreachFolder, RangeFilesAreFoundByUpperOrLowerCaseNamesAndMustBeSorted)
{
    const QByteArray hash = BreachedPasswords::HashOf(kLeaked).toLatin1();
    const QByteArray before = "00000000000000000000000000000000000:3";
    const QByteArray after = "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF:1";
    // The file name is the first five characters of the hash, and the lines in it hold only the
    // rest of the hash.
    const QString range = QString::fromLatin1(hash.left(5));
    BreachedPasswords list;
    QString error;
    ASSERT_TRUE(list.open(folder.path(), error));
    // Each name is removed after its check, so the next name is the only range file in the folder.
    for (const QString& name : {range, range.toLower(), range.toLower() + QStringLiteral(".txt")}) {
        const QString path = write(name, before + "\r\n" + hash.mid(5) + ":9\r\n" + after + "\r\n");
        EXPECT_TRUE(list.contains(kLeaked)) << name.toStdString();
        QFile::remove(path);
    }
    // The high line comes before the hash line, so the file is out of order and the check must
    // throw.
    write(range, after + "\r\n" + hash.mid(5) + ":9\r\n");
    EXPECT_THROW(list.contains(kLeaked), std::runtime_error) << "out of order";
}

TEST_F(BreachFolder, APipeNamedLikeARangeFileIsRefusedWithoutWaiting)
{
    const QByteArray hash = BreachedPasswords::HashOf(kLeaked).toLatin1();
    // The pipe carries the exact range file name the check will look for.
    const QByteArray pipe = QFile::encodeName(folder.filePath(QString::fromLatin1(hash.left(5))));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    BreachedPasswords list;
    QString error;
    ASSERT_TRUE(list.open(folder.path(), error));
    // The check runs on another thread, so a read that blocks on the pipe cannot stop the test
    // from noticing it.
    auto check = std::async(std::launch::async, [&list] {
        try {
            list.contains(kLeaked);
            return false;
        } catch (const std::runtime_error&) {
            return true;
        }
    });
    if (check.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Blocked on the pipe: a writer that comes and goes lets the check go on, so the test can end.
        const int writer = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
        ::close(writer);
        check.wait();
        FAIL() << "the check waited on a pipe";
    }
    // The check must have ended by refusing the pipe with an error, not by answering.
    EXPECT_TRUE(check.get());
}
