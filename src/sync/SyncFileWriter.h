#pragma once

#include "sync/SyncItem.h"

#include <QIODevice>
#include <QXmlStreamWriter>

// Writes a sync file item by item: the declaration, the root ZRX with the version, one Item per
// entry with its eight CDATA sections, every node on a line of its own, two spaces per level.
class SyncFileWriter
{
public:
    SyncFileWriter(QIODevice* device, const QString& version);
    void writeItem(const SyncItem& item);
    // Closes the root; false when the device refused a write.
    bool finish();

private:
    QXmlStreamWriter m_xml;
};

// The text as it can stand in XML 1.0: characters that no XML document may hold (most control
// characters, unpaired surrogates, U+FFFE and U+FFFF) are left out, because one of them would make the
// whole file unreadable on every machine.
QString XmlSafeText(const QString& text);
