/*
 * Maps the records of a CSV export to import items. A table of known formats links each format to
 * its name and to the leading header columns that identify it; detection takes the first format
 * whose columns open the header. CsvItemMapper decides the format from the first record, or takes
 * the user's column list for the generic format, and then maps each record through one function
 * per format. MapCsvRows runs the mapper over records already held in memory.
 */
#include "db/import/ImportFormats.h"

#include "app/Language.h"
#include "db/import/ImportError.h"
#include "security/OtpAuthUri.h"
#include "security/OtpNotesLine.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

struct KnownFormat
{
    ImportFormat format;
    const char* name;
    QStringList header; // the leading columns that identify it
};

const std::vector<KnownFormat>& knownFormats()
{
    // Order matters, because detection takes the first match. Generic and sync list no columns, so
    // startsWithColumns never matches them; they are reached only by name.
    static const std::vector<KnownFormat> formats = {
        {ImportFormat::KeePassXC, "keepassxc", {"Group", "Title", "Username", "Password", "URL", "Notes"}},
        {ImportFormat::Bitwarden,
         "bitwarden",
         {"folder", "favorite", "type", "name", "notes", "fields", "reprompt", "login_uri", "login_username",
          "login_password", "login_totp"}},
        {ImportFormat::Chromium, "chromium", {"name", "url", "username", "password"}},
        {ImportFormat::Firefox,
         "firefox",
         {"url", "username", "password", "httpRealm", "formActionOrigin", "guid", "timeCreated",
          "timeLastUsed", "timePasswordChanged"}},
        {ImportFormat::Generic, "generic", {}},
        {ImportFormat::SyncFile, "sync", {}},
    };
    return formats;
}

bool startsWithColumns(const QStringList& header, const QStringList& columns)
{
    // The header may have more columns than the format lists, so a Chromium header followed by a
    // note column still matches. Names are compared trimmed and without regard to letter case.
    if (columns.isEmpty() || header.size() < columns.size())
        return false;
    for (int i = 0; i < columns.size(); ++i)
        if (header[i].trimmed().compare(columns[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

// The column of `name` in the header, -1 when absent.
int column(const QStringList& header, const char* name)
{
    for (int i = 0; i < header.size(); ++i)
        if (header[i].trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString hostOf(const QString& url)
{
    // fromUserInput accepts a link without a scheme, so "example.org/login" gives the host
    // "example.org". A link it cannot parse gives an empty host.
    const QUrl parsed = QUrl::fromUserInput(url.trimmed());
    return parsed.isValid() ? parsed.host() : QString();
}

// The first of several links a field may hold (one per line or comma-separated).
QString firstLink(const QString& text)
{
    // "a.example, b.example" gives "a.example"; a text that is empty or holds only separators
    // gives an empty string through value(0).
    const QString first =
        text.split(QRegularExpression(QStringLiteral("[,\\r\\n]")), Qt::SkipEmptyParts).value(0);
    return first.trimmed();
}

// A group path "Root/Work/Mail" without the database's root group.
QString withoutRootGroup(const QString& path)
{
    // "Root/Work/Mail" gives "Work/Mail"; a path without a slash, which is the root group itself,
    // gives an empty group.
    const int slash = path.indexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.mid(slash + 1);
}

QString field(const QStringList& header, const QStringList& fields, const char* name)
{
    // A missing column gives an empty value, so optional columns such as TOTP or note need no
    // check of their own.
    const int index = column(header, name);
    return index < 0 ? QString() : fields.value(index);
}

// The one-time-code column of an export becomes the address line of the notes.
void addOneTimeCode(ImportItem& item, const QString& value)
{
    const QString line = OtpAuthUri::LineFromExport(value, item.title, item.userName);
    // Nothing is added when the notes already hold a line with the same address, so a code that is
    // both in the notes and in the column is not added twice.
    if (!line.isEmpty() && OtpNotesLine::Find(item.notes).uri() != line)
        item.notes = OtpNotesLine::InsertAt(item.notes, line, -1);
}

ImportItem mapKeePassXC(const QStringList& header, const QStringList& f)
{
    ImportItem item;
    item.group = withoutRootGroup(field(header, f, "Group"));
    item.title = field(header, f, "Title");
    item.userName = field(header, f, "Username");
    item.password = field(header, f, "Password");
    item.url = field(header, f, "URL");
    item.notes = field(header, f, "Notes");
    addOneTimeCode(item, field(header, f, "TOTP"));
    return item;
}

ImportItem mapBitwarden(const QStringList& header, const QStringList& f)
{
    ImportItem item;
    // A card has no link, user name, password or one-time code; only its folder, name and notes
    // are taken.
    item.card = field(header, f, "type").trimmed().compare(QLatin1String("card"), Qt::CaseInsensitive) == 0;
    item.group = field(header, f, "folder");
    item.title = field(header, f, "name");
    item.notes = field(header, f, "notes");
    const QString extra = field(header, f, "fields");
    // The export's custom fields follow the notes, on a line of their own.
    if (!extra.isEmpty())
        item.notes += (item.notes.isEmpty() ? QString() : QStringLiteral("\n")) + extra;
    if (!item.card) {
        item.url = firstLink(field(header, f, "login_uri"));
        item.userName = field(header, f, "login_username");
        item.password = field(header, f, "login_password");
        addOneTimeCode(item, field(header, f, "login_totp"));
    }
    return item;
}

ImportItem mapChromium(const QStringList& header, const QStringList& f)
{
    ImportItem item;
    item.title = field(header, f, "name");
    item.url = field(header, f, "url");
    item.userName = field(header, f, "username");
    item.password = field(header, f, "password");
    item.notes = field(header, f, "note");
    return item;
}

ImportItem mapFirefox(const QStringList& header, const QStringList& f)
{
    // Firefox gives no title; finish fills one in from the link's host.
    ImportItem item;
    item.url = field(header, f, "url");
    item.userName = field(header, f, "username");
    item.password = field(header, f, "password");
    return item;
}

void checkFieldCount(const CsvRow& row, int expected)
{
    // Every record must have exactly as many fields as the header, or the whole import stops with
    // an error naming the record's line.
    if (row.fields.size() != expected)
        throw ImportError(GetLangTextFmt(426, QString::number(row.line)));
}

void finish(ImportItem& item, const CsvRow& row)
{
    item.line = row.line;
    // A blank title is replaced by the link's host; it stays empty when the host is empty too.
    if (item.title.trimmed().isEmpty())
        item.title = hostOf(item.url);
}

} // namespace

ImportFormat DetectCsvFormat(const QStringList& header)
{
    for (const KnownFormat& known : knownFormats())
        if (startsWithColumns(header, known.header))
            return known.format;
    return ImportFormat::Auto;
}

QString ImportFormatName(ImportFormat format)
{
    for (const KnownFormat& known : knownFormats())
        if (known.format == format)
            return QString::fromLatin1(known.name);
    return QStringLiteral("auto");
}

ImportFormat ImportFormatFromName(const QString& name)
{
    for (const KnownFormat& known : knownFormats())
        if (name.compare(QLatin1String(known.name), Qt::CaseInsensitive) == 0)
            return known.format;
    return ImportFormat::Auto;
}

bool ParseGenericColumns(const QString& text, GenericColumns& columns, QString& bad)
{
    static const QStringList allowed = {"title", "username", "password", "url", "group", "notes", "-"};
    columns.names.clear();
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QString name = part.trimmed().toLower();
        // "-" skips a column and may repeat. Any other name must be allowed and may appear only
        // once, so "title, Title" fails with bad set to "Title". An empty text splits into one
        // empty part, which also fails.
        if (!allowed.contains(name) || (name != QLatin1String("-") && columns.names.contains(name))) {
            bad = part.trimmed();
            return false;
        }
        columns.names << name;
    }
    return true;
}

CsvItemMapper::CsvItemMapper(const CsvRow& first, ImportFormat format, const GenericColumns& columns)
    : m_columns(columns)
{
    if (format == ImportFormat::Generic) {
        m_format = format;
        const int count = int(columns.names.size());
        m_header = columns.names;
        // The first record counts as a header only when it has exactly the given number of fields
        // and each field matches its column name (ignoring blanks and case) or stands under "-".
        // With the columns title,username,password, a first row Title,User,Password is an item,
        // because User differs from username.
        m_firstIsItem = [&] {
            if (first.fields.size() != count)
                return true;
            for (int i = 0; i < count; ++i)
                if (first.fields[i].trimmed().compare(columns.names[i], Qt::CaseInsensitive) != 0 &&
                    columns.names[i] != QLatin1String("-"))
                    return true;
            return false;
        }();
        return;
    }
    const ImportFormat detected = DetectCsvFormat(first.fields);
    // The format always comes from the first record, and a requested format that differs from it
    // is refused. For example, a Bitwarden header with Chromium requested fails with the record's
    // line.
    if (detected == ImportFormat::Auto || (format != ImportFormat::Auto && format != detected))
        throw ImportError(GetLangTextFmt(425, QString::number(first.line)));
    m_format = detected;
    m_header = first.fields;
}

ImportItem CsvItemMapper::map(const CsvRow& row) const
{
    checkFieldCount(row, int(m_header.size()));
    const QStringList& f = row.fields;
    ImportItem item;
    switch (m_format) {
    case ImportFormat::Generic: {
        auto value = [&](const char* name) {
            // indexOf gives -1 for a name the columns lack, and value(-1) gives an empty string.
            return f.value(int(m_columns.names.indexOf(QLatin1String(name))));
        };
        item.title = value("title");
        item.userName = value("username");
        item.password = value("password");
        item.url = value("url");
        item.group = value("group");
        item.notes = value("notes");
        break;
    }
    case ImportFormat::KeePassXC:
        item = mapKeePassXC(m_header, f);
        break;
    case ImportFormat::Bitwarden:
        item = mapBitwarden(m_header, f);
        break;
    case ImportFormat::Chromium:
        item = mapChromium(m_header, f);
        break;
    // Only Firefox reaches this branch. The constructor keeps either Generic or a format detected
    // from a header, and Generic and sync list no columns that could be detected.
    default:
        item = mapFirefox(m_header, f);
        break;
    }
    finish(item, row);
    return item;
}

ImportPlan MapCsvRows(const std::vector<CsvRow>& rows, ImportFormat format, const GenericColumns& columns)
{
    // An empty file is refused before a mapper is built, because the mapper needs a first record.
    if (rows.empty())
        throw ImportError(GetLangText(421));
    const CsvItemMapper mapper(rows.front(), format, columns);
    ImportPlan plan;
    plan.format = mapper.format();
    for (size_t r = mapper.firstIsItem() ? 0 : 1; r < rows.size(); ++r)
        plan.items.push_back(mapper.map(rows[r]));
    return plan;
}
