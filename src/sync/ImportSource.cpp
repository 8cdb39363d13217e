/*
 * Opens an import file and picks one of two readers. A sync file, asked for or recognised by an
 * XML-looking start, is read whole, parsed and decrypted into a ready plan served by PlanReader.
 * Anything else goes to a CSV reader that keeps the file open and reads it in pieces. MapSyncFile
 * decrypts all secrets in one batch under the open database's key. It refuses the whole file at
 * the first item whose nonempty secret does not verify. Failures are thrown as ImportError.
 */
#include "sync/ImportSource.h"

#include "app/Language.h"
#include "app/SafeText.h"
#include "db/import/CsvReader.h"
#include "db/import/ImportError.h"
#include "security/MasterKey.h"
#include "security/ParallelCipher.h"
#include "sync/SyncFileReader.h"

#include <QFile>

namespace {

bool looksLikeXml(const QByteArray& start)
{
    QByteArray text = start;
    // A UTF-8 byte order mark is skipped and whitespace ignored, so a file saved with either is
    // still recognised as XML.
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.mid(3);
    return text.trimmed().startsWith('<');
}

void throwIfFailed(const QFile& file)
{
    if (file.error() != QFileDevice::NoError)
        throw ImportError(GetLangTextFmt(433, file.errorString()));
}

QByteArray readWhole(QFile& file)
{
    // The size is checked before readAll, so an oversized file is refused without being loaded.
    if (file.size() > kMaxImportFileBytes)
        throw ImportError(GetLangTextFmt(433, GetLangText(438)));
    const QByteArray data = file.readAll();
    throwIfFailed(file);
    return data;
}

// A CSV file and the reader of its items, which reads it a piece at a time.
class CsvFileReader : public ImportReader
{
public:
    // m_file is declared before m_items, so it is built first and m_items gets a live QFile.
    // Destruction runs in reverse, so the file outlives its reader.
    CsvFileReader(std::unique_ptr<QFile> file, ImportFormat format, const GenericColumns& columns,
                  qsizetype pieceBytes)
        : m_file(std::move(file)), m_items(*m_file, format, columns, pieceBytes)
    {
    }
    ImportFormat format() const override { return m_items.format(); }
    bool next(ImportItem& item) override { return m_items.next(item); }

private:
    std::unique_ptr<QFile> m_file;
    CsvImportReader m_items;
};

} // namespace

ImportPlan MapSyncFile(const QByteArray& data)
{
    SyncFileContent content;
    QString error;
    if (!ParseSyncFile(data, content, error))
        throw ImportError(GetLangTextFmt(433, error));

    // Secrets go into one flat vector, three per item in this order. Item k's user name, password
    // and comment sit at 3k, 3k+1 and 3k+2; the second item uses 3, 4 and 5.
    const int secrets[] = {kSyncUserName, kSyncPass, kSyncComment};
    std::vector<QString> stored;
    for (const SyncItem& item : content.items)
        for (const int section : secrets)
            stored.push_back(item.sections[size_t(section)]);
    const QString key = GetDbKey();
    std::vector<QString> plain;
    const std::vector<bool> valid = DecryptCheckedTexts(stored, key, plain);

    ImportPlan plan;
    plan.format = ImportFormat::SyncFile;
    size_t next = 0;
    for (const SyncItem& source : content.items) {
        for (size_t s = 0; s < std::size(secrets); ++s)
            if (!stored[next + s].isEmpty() && !valid[next + s])
                throw ImportError(GetLangTextFmt(432, CutForMessage(source.sections[kSyncTitle])));
        ImportItem item;
        item.title = source.sections[kSyncTitle];
        item.userName = plain[next];
        item.password = plain[next + 1];
        item.notes = plain[next + 2];
        item.group = source.sections[kSyncGroup];
        item.url = source.sections[kSyncUrl];
        int days = 0;
        // Days are taken only when the text parses and lies in 0..999; otherwise daysValid keeps
        // its default.
        if (ParseSyncInteger(source.sections[kSyncDaysValid], days) && days >= 0 && days <= 999)
            item.daysValid = days;
        next += std::size(secrets);
        plan.items.push_back(std::move(item));
    }
    return plan;
}

std::unique_ptr<ImportReader> OpenImportFile(const QString& path, ImportFormat format,
                                             const GenericColumns& columns, qsizetype pieceBytes)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        throw ImportError(GetLangTextFmt(433, file->errorString()));
    // peek does not consume, so the CSV reader still starts at the first byte.
    const QByteArray start = file->peek(1024);
    throwIfFailed(*file);
    // Only a file shorter than 1024 bytes is judged empty: whitespace only, or a bare BOM such as
    // a 3-byte file. A full 1024-byte start is never refused here.
    if (start.size() < 1024 && (start.trimmed().isEmpty() || start == "\xEF\xBB\xBF"))
        throw ImportError(GetLangText(421));
    // An explicit SyncFile skips the sniffing. In Auto mode only an XML-looking start leads here;
    // the QFile is released on return.
    if (format == ImportFormat::SyncFile || (format == ImportFormat::Auto && looksLikeXml(start)))
        return std::make_unique<PlanReader>(MapSyncFile(readWhole(*file)));
    return std::make_unique<CsvFileReader>(std::move(file), format, columns, pieceBytes);
}
