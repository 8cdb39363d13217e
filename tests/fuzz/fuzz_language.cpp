// libFuzzer target for the language file reader: a language file is dropped into the language
// folder by hand. The texts are then read as the program reads them, placeholders included.
#include "FuzzSupport.h"
#include "app/Language.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString languageFile()
{
    static QTemporaryDir folder;
    return folder.filePath(QStringLiteral("fuzz.dat"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = DecodeLanguageLines(bytes);
    Require(lines.size() <= bytes.size() + 1);

    QFile file(languageFile());
    Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    Require(LoadLanguageFileFrom(languageFile()));
    GetActiveLanguageName();
    GetTranslatorName();
    // Only ids the file has: a missing id is answered with a message box.
    for (int id = 0; id < lines.size() && id < 64; ++id) {
        GetLangText(id);
        GetLangTextFmt(id, QStringLiteral("%s arg"));
        GetLangTextArgs(id, {QStringLiteral("a"), QStringLiteral("%s"), QString()});
    }
    return 0;
}
