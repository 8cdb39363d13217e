/*
 * Loads the shipped English texts for the fuzz targets, aborting on failure.
 */
#include "FuzzSupport.h"

#include "app/Language.h"

void LoadEnglishTexts()
{
    Require(LoadLanguageFileFrom(QStringLiteral(TRELVANI_SOURCE_DIR "/data/language/english.dat")));
}
