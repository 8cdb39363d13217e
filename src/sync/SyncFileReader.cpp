#include "sync/SyncFileReader.h"

#include "app/Language.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

// Reads the children of one item; the reader stands on the item's start element.
bool readItem(QXmlStreamReader& xml, SyncItem& item, QString& error)
{
    item.id = xml.attributes().value(QStringLiteral("ID")).toString();
    if (!xml.attributes().hasAttribute(QStringLiteral("ID"))) {
        error = GetLangTextFmt(403, QString::number(xml.lineNumber()));
        return false;
    }
    int count = 0;
    // A value holding "]]>" is written as adjacent sections, the first ending in "]]" and the next
    // starting with ">"; nothing stands between them. Only such a pair is joined, so a file written
    // without any indentation still reads section by section.
    bool joinable = false;
    QString* last = nullptr;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement)
            break;
        if (token == QXmlStreamReader::EntityReference) {
            error = GetLangText(404);
            return false;
        }
        if (token == QXmlStreamReader::StartElement) {
            // Elements inside an item are no sections; their content does not count either.
            xml.skipCurrentElement();
            joinable = false;
            continue;
        }
        if (token == QXmlStreamReader::Characters && xml.isCDATA()) {
            const QStringView text = xml.text();
            if (joinable && last && text.startsWith(QLatin1Char('>'))) {
                last->append(text);
            } else {
                last = count < kSyncSectionCount ? &item.sections[count] : nullptr;
                if (last)
                    *last = text.toString();
                ++count;
            }
            joinable = last && last->endsWith(QStringLiteral("]]"));
            continue;
        }
        joinable = false;
    }
    if (xml.hasError())
        return false;
    if (count < kSyncSectionCount) {
        error = GetLangTextArgs(405, {item.id, QString::number(count)});
        return false;
    }
    return true;
}

} // namespace

bool ParseSyncFile(const QByteArray& data, SyncFileContent& content, QString& error)
{
    content = SyncFileContent();
    error.clear();
    QXmlStreamReader xml(data);
    // Entities are never expanded: a DTD is refused as soon as it appears, and an undeclared entity is
    // a well-formedness error of the reader.
    bool rootSeen = false;
    bool rootClosed = false;
    while (!xml.atEnd() && error.isEmpty()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        switch (token) {
        case QXmlStreamReader::DTD:
            error = GetLangText(406);
            break;
        case QXmlStreamReader::EntityReference:
            error = GetLangText(404);
            break;
        case QXmlStreamReader::StartElement:
            if (!rootSeen) {
                if (xml.name() != QStringLiteral("ZRX")) {
                    error = GetLangTextFmt(407, xml.name().toString());
                    break;
                }
                rootSeen = true;
                content.version = xml.attributes().value(QStringLiteral("version")).toString();
            } else {
                SyncItem item;
                if (!readItem(xml, item, error))
                    break;
                content.items.push_back(std::move(item));
            }
            break;
        case QXmlStreamReader::EndElement:
            rootClosed = true;
            break;
        default:
            break;
        }
    }
    if (error.isEmpty() && xml.hasError())
        error = GetLangTextArgs(408, {xml.errorString(), QString::number(xml.lineNumber())});
    if (error.isEmpty() && (!rootSeen || !rootClosed))
        error = GetLangText(409);
    if (!error.isEmpty()) {
        content = SyncFileContent();
        return false;
    }
    return true;
}

bool ReadSyncFile(const QString& path, SyncFileContent& content, QString& error)
{
    content = SyncFileContent();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = GetLangTextArgs(410, {path, file.errorString()});
        return false;
    }
    if (file.size() > kMaxSyncFileBytes) {
        error = GetLangTextFmt(411, QString::number(file.size()));
        return false;
    }
    return ParseSyncFile(file.read(kMaxSyncFileBytes + 1), content, error);
}
