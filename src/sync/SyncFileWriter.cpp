#include "sync/SyncFileWriter.h"

namespace {

bool allowedInXml(char16_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c < 0xFFFE);
}

} // namespace

QString XmlSafeText(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate()) {
            if (i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                result += c;
                result += text[++i];
            }
            continue;
        }
        if (c.isLowSurrogate() || !allowedInXml(c.unicode()))
            continue;
        result += c;
    }
    return result;
}

SyncFileWriter::SyncFileWriter(QIODevice* device, const QString& version) : m_xml(device)
{
    // The layout is written by hand: the writer's own indentation leaves CDATA sections on the line
    // of their element.
    m_xml.setAutoFormatting(false);
    m_xml.writeStartDocument();
    m_xml.writeCharacters(QStringLiteral("\n"));
    m_xml.writeStartElement(QStringLiteral("ZRX"));
    m_xml.writeAttribute(QStringLiteral("version"), version);
}

void SyncFileWriter::writeItem(const SyncItem& item)
{
    m_xml.writeCharacters(QStringLiteral("\n  "));
    m_xml.writeStartElement(QStringLiteral("Item"));
    m_xml.writeAttribute(QStringLiteral("ID"), item.id);
    for (const QString& section : item.sections) {
        m_xml.writeCharacters(QStringLiteral("\n    "));
        // A "]]>" inside the value is split over adjacent sections, read back as one.
        m_xml.writeCDATA(XmlSafeText(section));
    }
    m_xml.writeCharacters(QStringLiteral("\n  "));
    m_xml.writeEndElement();
}

bool SyncFileWriter::finish()
{
    m_xml.writeCharacters(QStringLiteral("\n"));
    m_xml.writeEndElement();
    m_xml.writeEndDocument(); // ends with a line break of its own
    return !m_xml.hasError();
}
