// The entry editor's one-time code: the otpauth address lives on a line of the notes; the editor
// shows it in a field of its own, masked, and puts it back on its line when it saves.
#include "app/Language.h"
#include "app/MessageSeam.h"
#include "db/NotesLimit.h"
#include "integration/secretservice/SecretNotesBlock.h"
#include "security/OtpAuthUri.h"
#include "security/OtpNotesLine.h"
#include "ui/common/SecretBoxGuard.h"
#include "ui/entry/NewPelloraForm.h"
#include "ui/entry/OneTimeCodeField.h"

#include <QStringList>

void TNewPellora_frm::SetUpOneTimeCode()
{
    m_oneTimeCode = new TOneTimeCodeField(this);
    auto* caption = new QLabel(GetLangText(730) + QLatin1Char(':'), this);
    caption->setObjectName(QStringLiteral("lOneTimeCode"));
    caption->setBuddy(m_oneTimeCode->bSetUpOneTimeCode);
    const int row = layoutFields->rowCount();
    layoutFields->addWidget(caption, row, 0, Qt::AlignTop);
    layoutFields->addWidget(m_oneTimeCode, row, 1, 1, layoutFields->columnCount() - 1);
    // The same bullets as the password box.
    m_oneTimeCode->eOneTimeCode->setStyle(bePassword->style());
    SecretBoxGuard::Install(m_oneTimeCode->eOneTimeCode);
    m_oneTimeCode->SetLabelSource([this] { return eTitle->text(); },
                                  [this] { return cbUserName->currentText(); });
    setTabOrder(memoNotes, m_oneTimeCode->eOneTimeCode);
    setTabOrder(m_oneTimeCode->eOneTimeCode, m_oneTimeCode->bShowOneTimeCode);
    setTabOrder(m_oneTimeCode->bShowOneTimeCode, m_oneTimeCode->bSetUpOneTimeCode);
    setTabOrder(m_oneTimeCode->bSetUpOneTimeCode, m_oneTimeCode->bRemoveOneTimeCode);
}

void TNewPellora_frm::LoadNotes(const QString& stored)
{
    // A keyring secret too long for the password box stays out of sight and goes back on save.
    m_longSecret = SecretNotesBlock::LongSecret(stored);
    const QString notes = SecretNotesBlock::PutLongSecret(stored, QString());
    const OtpNotesLine line = OtpNotesLine::Find(notes);
    m_oneTimeCode->SetUri(line.uri(), line.lineIndex());
    memoNotes->setPlainText(OtpNotesLine::Remove(notes));
}

bool TNewPellora_frm::NotesToSave(QString* notes)
{
    const QString typed = memoNotes->toPlainText();
    // An address typed into the notes by hand must work before it is stored; one that was loaded
    // malformed stays as it was (it is the user's text, and the panel calls it invalid).
    for (const QString& line : typed.split(QLatin1Char('\n'))) {
        if (!OtpNotesLine::IsOtpLine(line))
            continue;
        const OtpAuthUri uri = OtpAuthUri::Parse(line);
        if (!uri.isValid()) {
            ShowInfo(GetLangTextFmt(750, uri.errorText()));
            memoNotes->setFocus();
            return false;
        }
    }
    const QString uri = m_oneTimeCode->Uri();
    *notes = uri.isEmpty() ? typed : OtpNotesLine::InsertAt(typed, uri, m_oneTimeCode->LineIndex());
    // A password typed in replaces the long secret.
    if (!m_longSecret.isEmpty() && bePassword->text().isEmpty())
        *notes = SecretNotesBlock::PutLongSecret(*notes, m_longSecret);
    // The limit holds for what is stored, the address line included.
    if (NotesTooLong(*notes)) {
        ShowInfo(NotesTooLongText());
        memoNotes->setFocus();
        return false;
    }
    return true;
}
