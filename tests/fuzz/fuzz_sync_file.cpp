// libFuzzer target for the sync file reader: the XML that arrives from the FTP server.
#include "FuzzSupport.h"
#include "sync/SyncFileReader.h"

#include <QByteArray>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    LoadEnglishTexts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    SyncFileContent content;
    QString error;
    const bool read = ParseSyncFile(bytes, content, error);
    // Either items and no reason, or a reason and nothing half-read.
    Require(read == error.isEmpty());
    Require(read || (content.items.empty() && content.version.isEmpty()));
    for (const SyncItem& item : content.items) {
        // What the merge reads as numbers.
        int value = 0;
        ParseSyncInteger(item.id, value);
        ParseSyncInteger(item.sections[kSyncVersion], value);
        ParseSyncInteger(item.sections[kSyncDaysValid], value);
        Require(item.id.size() <= bytes.size());
    }
    return 0;
}
