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

bool looksLikeXml(const QByteArray& data)
{
    QByteArray text = data.left(1024);
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.mid(3);
    return text.trimmed().startsWith('<');
}

QByteArray readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportError(GetLangTextFmt(433, file.errorString()));
    if (file.size() > kMaxImportFileBytes)
        throw ImportError(GetLangTextFmt(433, GetLangText(438)));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ImportError(GetLangTextFmt(433, file.errorString()));
    return data;
}

} // namespace

ImportPlan MapSyncFile(const QByteArray& data)
{
    SyncFileContent content;
    QString error;
    if (!ParseSyncFile(data, content, error))
        throw ImportError(GetLangTextFmt(433, error));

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
        if (ParseSyncInteger(source.sections[kSyncDaysValid], days) && days >= 0 && days <= 999)
            item.daysValid = days;
        next += std::size(secrets);
        plan.items.push_back(std::move(item));
    }
    return plan;
}

ImportPlan ReadImportFile(const QString& path, ImportFormat format, const GenericColumns& columns)
{
    QByteArray data = readWhole(path);
    if (data.trimmed().isEmpty() || data == "\xEF\xBB\xBF")
        throw ImportError(GetLangText(421));
    if (format == ImportFormat::SyncFile || (format == ImportFormat::Auto && looksLikeXml(data)))
        return MapSyncFile(data);
    std::vector<CsvRow> rows = ReadCsv(data);
    // The bytes are read: the rows and items built from them need the memory more.
    data = QByteArray();
    return MapCsvRows(rows, format, columns);
}
