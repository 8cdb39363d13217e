// libFuzzer target for the breach-list lookup: a list file or range file that the user downloaded.
// The first byte chooses the form (even: one list of full hashes sorted by hash, odd: one range file
// of 35-digit suffixes) and the password looked up. A list that is what the form requires must give
// the answer that reading every line gives; anything else may be refused with an error, never with a
// crash, a hang or a wrong "found".
#include "FuzzSupport.h"
#include "db/health/BreachedPasswords.h"

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <stdexcept>

namespace {

const QStringList kPasswords = {QStringLiteral("password"), QStringLiteral("123456"),
                                QStringLiteral("letmein"), QStringLiteral("trelvani"), QString()};

// The hashes of a well-formed list, in file order; false when a line is not "HASH[:anything]" with
// exactly `digits` hex digits within the line length, or the hashes are out of order.
bool wellFormed(const QByteArray& bytes, int digits, QList<QByteArray>& hashes)
{
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (int i = 0; i < lines.size(); ++i) {
        const bool lastWithoutBreak = i == lines.size() - 1 && !bytes.endsWith('\n');
        if (lines[i].size() + (lastWithoutBreak ? 0 : 1) > BreachedPasswords::kMaxLineLength)
            return false;
        const QByteArray text = lines[i].trimmed();
        const int colon = int(text.indexOf(':'));
        const QByteArray hash = (colon < 0 ? text : text.left(colon)).toUpper();
        if (hash.size() != digits)
            return false;
        for (char c : hash)
            if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
                return false;
        if (!hashes.isEmpty() && hash < hashes.last())
            return false;
        hashes << hash;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    LoadEnglishTexts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const bool range = data[0] % 2 == 1;
    const QByteArray hash =
        BreachedPasswords::HashOf(kPasswords[(data[0] / 2) % kPasswords.size()]).toLatin1();
    const QByteArray wanted = range ? hash.mid(5) : hash;

    QBuffer list(&bytes);
    Require(list.open(QIODevice::ReadOnly));
    const QString name = QStringLiteral("fuzzed list");
    bool found = false;
    bool refused = false;
    try {
        found = range ? BreachedPasswords::SearchRangeList(list, name, wanted)
                      : BreachedPasswords::SearchSortedList(list, name, wanted);
    } catch (const std::runtime_error& error) {
        refused = true;
        Require(QString::fromStdString(error.what()).contains(name));
    }
    QList<QByteArray> hashes;
    if (wellFormed(bytes, range ? 35 : 40, hashes)) {
        Require(!refused);
        Require(found == hashes.contains(wanted));
    } else if (range) {
        Require(refused); // a range file is read whole: every bad line shows
    }
    // Never "found" for a hash the list does not hold.
    Require(!found || bytes.toUpper().contains(wanted));
    return 0;
}
