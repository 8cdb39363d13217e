/*
 * Tests WriteSecretFile on a POSIX file system. Each test gets two temporary folders and writes
 * export.txt in the first. It then checks the content, the mode bits read with lstat, and what is
 * left in the folder. The cases cover a new file, an existing world-readable file, a symbolic link
 * into the other folder, a dangling link, and a folder at the path.
 */
#include "app/SecretFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t modeOf(const QString& path)
{
    struct stat info
    {
    };
    // lstat reads the entry itself and not a link's target, so a link still at the path shows its
    // own mode. The result is masked to the permission bits and is 0 when lstat fails.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class SecretFileTest : public ::testing::Test
{
protected:
    // An assertion in SetUp stops the test when either temporary folder could not be made.
    void SetUp() override { ASSERT_TRUE(folder.isValid() && other.isValid()); }
    QString inFolder(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    QTemporaryDir folder;
    QTemporaryDir other; // another user's folder, as far as the link is concerned
};

} // namespace

TEST_F(SecretFileTest, ANewFileIsReadableByTheOwnerOnly)
{
    QString error;
    ASSERT_TRUE(WriteSecretFile(inFolder("export.txt"), "secret", &error)) << error.toStdString();
    EXPECT_EQ(readAll(inFolder("export.txt")), "secret");
    EXPECT_EQ(modeOf(inFolder("export.txt")), mode_t(0600));
    // Hidden files are counted too, so a temporary file left beside the target would fail this
    // check.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no leftovers";
}

TEST_F(SecretFileTest, AnExistingReadableFileIsReplacedByAPrivateOne)
{
    QFile old(inFolder("export.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    ::chmod(QFile::encodeName(old.fileName()).constData(), 0644);
    ASSERT_TRUE(WriteSecretFile(old.fileName(), "new", nullptr));
    EXPECT_EQ(readAll(old.fileName()), "new");
    EXPECT_EQ(modeOf(old.fileName()), mode_t(0600));
}

TEST_F(SecretFileTest, ALinkAtThePathIsReplacedNotFollowed)
{
    const QString victim = other.filePath(QStringLiteral("victim"));
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    ::chmod(QFile::encodeName(victim).constData(), 0644);
    // On POSIX, QFile::link makes a symbolic link, so export.txt now points at the file in the
    // other folder.
    ASSERT_TRUE(QFile::link(victim, inFolder("export.txt")));

    ASSERT_TRUE(WriteSecretFile(inFolder("export.txt"), "secret", nullptr));
    // The target keeps its content and its mode, and export.txt becomes a private regular file in
    // place of the link.
    EXPECT_EQ(readAll(victim), "keep me");
    EXPECT_EQ(modeOf(victim), mode_t(0644));
    EXPECT_FALSE(QFileInfo(inFolder("export.txt")).isSymLink());
    EXPECT_EQ(modeOf(inFolder("export.txt")), mode_t(0600));
    EXPECT_EQ(readAll(inFolder("export.txt")), "secret");
}

TEST_F(SecretFileTest, ADanglingLinkCreatesNothingWhereItPoints)
{
    const QString target = other.filePath(QStringLiteral("planted"));
    ASSERT_TRUE(QFile::link(target, inFolder("export.txt")));
    ASSERT_TRUE(WriteSecretFile(inFolder("export.txt"), "secret", nullptr));
    // Writing through the link would create planted in the other folder, so that file must not
    // exist.
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(readAll(inFolder("export.txt")), "secret");
}

TEST_F(SecretFileTest, AFolderAtThePathIsAnErrorAndLeavesNothingBehind)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("export.txt")));
    QString error;
    EXPECT_FALSE(WriteSecretFile(inFolder("export.txt"), "secret", &error));
    EXPECT_FALSE(error.isEmpty());
    // Only files are listed, so the folder itself is not counted; a count of 0 means no temporary
    // file stays behind after the failed write.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}
