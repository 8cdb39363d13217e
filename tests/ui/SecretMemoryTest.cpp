// After an edit, a save and the close of the editor, nothing of the entry's old password may be left
// in the process's memory: the attack that found one copy searched the memory for a marker password.
// The search reads this test process's own memory (/proc/self/maps and /proc/self/mem).
#include "UiTestSupport.h"

#include "db/DataModule.h"
#include "db/DecryptionCache.h"
#include "db/PelloraMain.h"
#include "ui/entry/NewPelloraForm.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <array>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr unsigned char kMask = 0xC3;
constexpr int kMarkerLength = 120;

// A random password that this test never holds in clear longer than it must: the search itself works
// on a masked copy, so that it finds no copy of its own.
class Marker
{
public:
    Marker()
    {
        static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        for (int i = 0; i < kMarkerLength; ++i)
            m_masked[size_t(i)] = char(alphabet[QRandomGenerator::system()->bounded(62)] ^ kMask);
    }
    // The clear text, for the moment it is handed over; the caller wipes it.
    QString clear() const
    {
        QString text(kMarkerLength, Qt::Uninitialized);
        for (int i = 0; i < kMarkerLength; ++i)
            text[i] = QChar(char(m_masked[size_t(i)] ^ kMask));
        return text;
    }
    // Copies of the marker in readable memory, as UTF-16 (Qt's texts) or as single bytes (UTF-8).
    int copiesInMemory() const;

private:
    std::array<char, kMarkerLength> m_masked{};
};

bool matchesAt(const unsigned char* at, const unsigned char* end,
               const std::array<char, kMarkerLength>& masked, int step)
{
    if (at + (kMarkerLength - 1) * step >= end)
        return false;
    for (int i = 0; i < kMarkerLength; ++i)
        if ((at[i * step] ^ kMask) != static_cast<unsigned char>(masked[size_t(i)]) ||
            (step == 2 && at[i * step + 1] != 0))
            return false;
    return true;
}

int Marker::copiesInMemory() const
{
    constexpr size_t kChunk = 1 << 20;
    // The read buffer lies outside the heap and outside the search.
    auto* buffer = static_cast<unsigned char*>(
        ::mmap(nullptr, kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (buffer == MAP_FAILED)
        return -1;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = maps.readAll().split('\n');
    maps.close();
    const int mem = ::open("/proc/self/mem", O_RDONLY);
    if (mem < 0)
        return -1;
    const unsigned char first = static_cast<unsigned char>(m_masked[0] ^ kMask);
    int copies = 0;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2 || !parts[1].startsWith('r') || line.contains("[vvar]") ||
            line.contains("[vsyscall]"))
            continue;
        const QList<QByteArray> range = parts[0].split('-');
        quint64 start = range.value(0).toULongLong(nullptr, 16);
        const quint64 end = range.value(1).toULongLong(nullptr, 16);
        if (start == reinterpret_cast<quint64>(buffer))
            continue;
        while (start < end) {
            const size_t length = size_t(std::min<quint64>(kChunk, end - start));
            const ssize_t got = ::pread(mem, buffer, length, off_t(start));
            if (got <= 0)
                break;
            const unsigned char* stop = buffer + got;
            for (const unsigned char* at = buffer;
                 (at = static_cast<const unsigned char*>(std::memchr(at, first, size_t(stop - at)))) !=
                 nullptr;
                 ++at)
                copies += (matchesAt(at, stop, m_masked, 2) || matchesAt(at, stop, m_masked, 1)) ? 1 : 0;
            // Overlap the chunks by a marker's length, so that no copy is missed at a seam.
            start += quint64(got) > quint64(2 * kMarkerLength) && quint64(got) == length && start + got < end
                         ? quint64(got) - 2 * kMarkerLength
                         : quint64(got);
        }
    }
    ::close(mem);
    std::memset(buffer, 0, kChunk);
    ::munmap(buffer, kChunk);
    return copies;
}

class SecretMemoryTest : public DbFixture
{
protected:
    void SetUp() override
    {
        if (::access("/proc/self/mem", R_OK) != 0)
            GTEST_SKIP() << "this platform does not let a process read its own memory";
        DbFixture::SetUp();
        UseEnglish();
    }
};

} // namespace

// Copies the box and the reuse check give back while the user edits (the display copy Qt lays out anew
// at each change, the history decrypted at each key) are found here only while their memory is not yet
// reused, so a leftover copy makes this fail often rather than always.
TEST_F(SecretMemoryTest, TheOldPasswordIsGoneAfterEditSaveAndClose)
{
    const Marker old;
    {
        QString probe = old.clear();
        QByteArray bytes = probe.toUtf8();
        EXPECT_GT(old.copiesInMemory(), 1) << "the search finds a copy made for it";
        WipeText(probe);
        bytes.fill('\0');
    }
    int key = -1;
    {
        TPellora_Main entry;
        entry.SetPelloraIndex(-1);
        entry.SetTitle(QStringLiteral("Bank"));
        QString password = old.clear();
        entry.SetPass(password);
        ASSERT_TRUE(entry.SaveToDatabase(true));
        key = entry.PelloraIndex();
        // The entry shares this buffer: wiping it wipes the entry's copy too.
        WipeText(password);
    }
    ASSERT_EQ(old.copiesInMemory(), 0) << "the test itself keeps no copy";
    {
        TNewPellora_frm editor;
        ASSERT_TRUE(editor.OpenEntry(key));
        editor.show();
        EXPECT_GT(old.copiesInMemory(), 0) << "the search finds the password while the editor shows it";
        // The user shows the password, selects it and types a new one, then saves.
        editor.bShowPasswordClick();
        editor.bePassword->setFocus();
        QTest::keyClick(editor.bePassword, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor.bePassword, QStringLiteral("Brand-new-Passw0rd!"));
        editor.bOk->click();
        ASSERT_EQ(editor.result(), QDialog::Accepted);
        // Closed, though its object lives on (as a caller's dialog does until it goes out of scope).
        EXPECT_EQ(old.copiesInMemory(), 0);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(old.copiesInMemory(), 0);
}
