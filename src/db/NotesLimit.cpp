/*
 * Builds the refusal text for overlong notes from text 667, filled with kMaxNotesLength.
 */
#include "db/NotesLimit.h"

#include "app/Language.h"

QString NotesTooLongText()
{
    return GetLangTextFmt(667, QString::number(kMaxNotesLength));
}
