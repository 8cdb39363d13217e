#include "security/CommonPasswords.h"

#include "security/UnsharedText.h"

#include <QFile>
#include <QScopeGuard>
#include <algorithm>

// The list lives in the core library's resources; a static library must register them itself.
static void initCoreResources()
{
    Q_INIT_RESOURCE(core);
}

namespace {

QStringList loadList()
{
    initCoreResources();
    QStringList list;
    QFile file(QStringLiteral(":/core/passwords/common-passwords.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return list;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (!line.isEmpty())
            list << QString::fromLatin1(line).toLower();
    }
    // Sorted here rather than trusted from the file, so that the binary search can never miss.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

// The entries are printable ASCII, so only ASCII letters need folding; anything beyond ASCII
// can never match.
bool foldAscii(const QString& text, QString& folded)
{
    folded = text;
    for (QChar& c : folded) {
        const char16_t u = c.unicode();
        if (u > 0x7E)
            return false;
        if (u >= 'A' && u <= 'Z')
            c = QChar(char16_t(u + ('a' - 'A')));
    }
    return true;
}

} // namespace

const QStringList& CommonPasswordList()
{
    static const QStringList list = loadList();
    return list;
}

bool IsCommonPassword(const QString& password)
{
    QString folded;
    // The meter asks on every key typed: the folded copy of the password goes with the answer.
    const auto wipe = qScopeGuard([&folded] { WipeUnsharedText(folded); });
    if (password.isEmpty() || !foldAscii(password, folded))
        return false;
    const QStringList& list = CommonPasswordList();
    return std::binary_search(list.begin(), list.end(), folded);
}
