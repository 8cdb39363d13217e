/*
 * Runs the dialog that creates or edits one row of PELLORA_CARD. FormCreate wires the widgets
 * once. OpenEntry then fills them from an existing card and remembers its name, number, PIN,
 * expiry and security code in m_stored, while FPelloraCardIndex stays -1 for a new card or one
 * that has vanished. On OK, bOkClick checks the notes and the changed fields, lets m_guard settle
 * a concurrent edit, and calls Save. Save writes the row and its picture under one savepoint and
 * commits them, after which FPelloraCardIndex holds the stored key.
 */
#include "ui/card/NewCreditCardForm.h"

#include "ui_NewCreditCardForm.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "app/Platform.h"
#include "db/Blobs.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/NotesLimit.h"
#include "db/PelloraCard.h"
#include "db/Savepoint.h"
#include "ui/card/CardIcons.h"
#include "ui/card/CardInputRules.h"
#include "ui/common/AppLook.h"
#include "ui/common/DialogLayout.h"
#include "ui/common/GuiGlobals.h"
#include "ui/common/PhoneLinks.h"
#include "ui/common/SecretBoxGuard.h"
#include "ui/common/WebLinks.h"
#include "ui/widgets/AutoFormatFilter.h"

namespace {
// The table, key and picture column that the blob helpers in Save and the query in LoadIcon work
// on.
const QLatin1String kTable("PELLORA_CARD");
const QLatin1String kKeyColumn("PELLORACARDINDEX");
const QLatin1String kIconColumn("FAVICON_BLOB");

QString withColon(int id)
{
    return GetLangText(id) + QLatin1Char(':');
}
} // namespace

TNewCreditCard_frm::TNewCreditCard_frm(QWidget* parent) : QDialog(parent), ui(new Ui::NewCreditCard_frm)
{
    ui->setupUi(this);
    // The PIN, card number and security code boxes get the guard before FormCreate sets up
    // anything else.
    for (QLineEdit* secret : {ui->ePIN, ui->eCardNumber, ui->eSecurityCode})
        SecretBoxGuard::Install(secret);
    FormCreate();
}

TNewCreditCard_frm::~TNewCreditCard_frm() = default;

void TNewCreditCard_frm::FormCreate()
{
    // A customised frame with only the title hint has no close button, so the dialog is left
    // through OK or Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowIcon(ProgramIcon());
    TranslateForm();
    // -1 marks a card that is not stored yet: TranslateForm then picks the new-card title and Save
    // inserts a row.
    FPelloraCardIndex = -1;
    ui->pcCard->setCurrentWidget(ui->pCard);
    ui->icbIcon->setImageSize(CardIconSize());
    ui->icbIcon->setImages(CardIcons(), CardIconNames(), GetLangText(557));
    // A new card starts with the PIN and bank code shown in plain text; OpenEntry masks both,
    // whether or not the card is found.
    SetMasked(ui->ePIN, ui->bShowPIN, false);
    SetMasked(ui->eBankCode, ui->bShowBankCode, false);

    AutoFormatFilter::Install(
        {ui->eCardName, ui->eBankName, ui->eAddress1, ui->eAddress2, ui->eCity, ui->eCountry});

    connect(ui->bOk, &QPushButton::clicked, this, &TNewCreditCard_frm::bOkClick);
    connect(ui->bCancel, &QPushButton::clicked, this, &TNewCreditCard_frm::bCancelClick);
    // The PIN and bank code buttons share one handler, which is given the box and the button it
    // toggles.
    connect(ui->bShowPIN, &QToolButton::clicked, this,
            [this] { ePINPropertiesButtonClick(ui->ePIN, ui->bShowPIN); });
    connect(ui->bShowBankCode, &QToolButton::clicked, this,
            [this] { ePINPropertiesButtonClick(ui->eBankCode, ui->bShowBankCode); });
    const std::pair<QToolButton*, QLineEdit*> copies[] = {
        {ui->bCopyPIN, ui->ePIN},
        {ui->bCopyBankCode, ui->eBankCode},
        {ui->bCopyCardNumber, ui->eCardNumber},
        {ui->bCopySecurityCode, ui->eSecurityCode},
        {ui->bCopyNameOnCard, ui->eNameOnCard},
        {ui->bCopyBankPhone, ui->eBankPhone},
    };
    for (const auto& [button, edit] : copies)
        connect(button, &QToolButton::clicked, this,
                [this, edit = edit] { eCardNumberPropertiesButtonClick(edit); });
    connect(ui->bCallBank, &QToolButton::clicked, this, &TNewCreditCard_frm::eBankPhonePropertiesButtonClick);
    connect(ui->bOpenBankWebsite, &QToolButton::clicked, this,
            &TNewCreditCard_frm::beBankWebsitePropertiesButtonClick);
}

void TNewCreditCard_frm::TranslateForm()
{
    // The existing-card title uses the name box's current text, which is why OpenEntry calls this
    // only after filling the boxes.
    setWindowTitle(FPelloraCardIndex < 0 ? GetLangText(32)
                                         : ui->eCardName->text() + QStringLiteral(" - ") + GetLangText(33));
    ui->pcCard->setTabText(ui->pcCard->indexOf(ui->pCard), GetLangText(197));
    ui->pcCard->setTabText(ui->pcCard->indexOf(ui->pBank), GetLangText(210));
    ui->gbCardTitle->setTitle(GetLangText(198));
    ui->gbCardDetails->setTitle(GetLangText(200));
    ui->gbBillingAddress->setTitle(GetLangText(204));
    ui->gbBankDetails->setTitle(GetLangText(211));
    ui->gbNotes->setTitle(GetLangText(31));
    const std::pair<QLabel*, int> labels[] = {
        {ui->lCardName, 216},       {ui->lPIN, 199},
        {ui->lIcon, 130},           {ui->lCardNumber, 201},
        {ui->lExpirationDate, 203}, {ui->lSecurityCode, 202},
        {ui->lNameOnCard, 221},     {ui->lStreet, 205},
        {ui->lCity, 206},           {ui->lState, 207},
        {ui->lZipPostalCode, 208},  {ui->lCountry, 209},
        {ui->lBankName, 212},       {ui->lBankPhone, 213},
        {ui->lBankCode, 214},       {ui->lBankWebsite, 215},
    };
    for (const auto& [label, id] : labels)
        label->setText(withColon(id));
    for (QToolButton* copy : {ui->bCopyPIN, ui->bCopyBankCode, ui->bCopyCardNumber, ui->bCopySecurityCode,
                              ui->bCopyNameOnCard, ui->bCopyBankPhone})
        copy->setToolTip(GetLangText(310));
    ui->bCallBank->setToolTip(GetLangText(311));
    ui->bOpenBankWebsite->setToolTip(GetLangText(312));
    for (QToolButton* show : {ui->bShowPIN, ui->bShowBankCode})
        FitButtonToTexts(show, {GetLangText(34), GetLangText(35)});
    // The text is chosen from the current echo mode, so a language change keeps what the button
    // says in line with the box.
    ui->bShowPIN->setText(GetLangText(ui->ePIN->echoMode() == QLineEdit::Password ? 34 : 35));
    ui->bShowBankCode->setText(GetLangText(ui->eBankCode->echoMode() == QLineEdit::Password ? 34 : 35));
    // The labels of the card page and of the bank page are aligned as two separate columns.
    AlignLabelColumn({ui->lCardName, ui->lPIN, ui->lIcon, ui->lCardNumber, ui->lExpirationDate,
                      ui->lSecurityCode, ui->lNameOnCard, ui->lStreet, ui->lCity, ui->lState,
                      ui->lZipPostalCode, ui->lCountry});
    AlignLabelColumn({ui->lBankName, ui->lBankPhone, ui->lBankCode, ui->lBankWebsite});
    ui->eExpirationMonth->setPlaceholderText(GetLangText(546));
    ui->eExpirationYear->setPlaceholderText(GetLangText(547));
    ui->bOk->setText(GetLangText(1));
    ui->bCancel->setText(GetLangText(2));
}

void TNewCreditCard_frm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The focus goes to the card name on every showing, after the base class has shown the dialog.
    ui->eCardName->setFocus();
}

bool TNewCreditCard_frm::OpenEntry(int PelloraCardIndex)
{
    TPellora_Card card;
    const bool found = card.LoadFromDatabase(PelloraCardIndex);
    // A card that is gone is entered anew on OK; an update of a missing row would store nothing.
    FPelloraCardIndex = found ? PelloraCardIndex : -1;
    if (found) {
        // Only a card that is found is reported to the guard; BeforeSave later receives
        // FPelloraCardIndex.
        m_guard.Opened(PelloraCardIndex);
        ui->eCardName->setText(card.CardName());
        ui->ePIN->setText(card.Pin());
        ui->eCardNumber->setText(card.CardNumber());
        ui->eExpirationMonth->setText(card.ExpirationMonth());
        ui->eExpirationYear->setText(card.ExpirationYear());
        ui->eSecurityCode->setText(card.SecurityCode());
        ui->eNameOnCard->setText(card.NameOnCard());
        ui->eAddress1->setText(card.Address1());
        ui->eAddress2->setText(card.Address2());
        ui->eCity->setText(card.City());
        ui->eState->setText(card.State_Province());
        ui->eZipPostalCode->setText(card.Zip_PostalCode());
        ui->eCountry->setText(card.Country());
        ui->eBankName->setText(card.Bank());
        ui->eBankPhone->setText(card.BankPhone());
        ui->eBankCode->setText(card.BankPhoneCode());
        ui->beBankWebsite->setText(card.BankWebsite());
        ui->memoNotes->setPlainText(card.Comment());
        // The order follows CardInput (name, number, PIN, month, year, code), not the order of the
        // boxes filled above; ChangedCardInput compares the two field by field.
        m_stored = {card.CardName(),        card.CardNumber(),     card.Pin(),
                    card.ExpirationMonth(), card.ExpirationYear(), card.SecurityCode()};
        LoadIcon(PelloraCardIndex);
    }
    SetMasked(ui->ePIN, ui->bShowPIN, true);
    SetMasked(ui->eBankCode, ui->bShowBankCode, true);
    // Runs again so that the title names the loaded card.
    TranslateForm();
    return found;
}

void TNewCreditCard_frm::LoadIcon(int key)
{
    try {
        DbQuery query(ConnectedMainConnection());
        query.setSql(QStringLiteral("select FAVICON_BLOB from PELLORA_CARD where PELLORACARDINDEX = :KEY"));
        query.params().setInteger(QStringLiteral("KEY"), key);
        query.open();
        // With no row or a null column, the icon list keeps only its built-in pictures.
        if (query.eof() || query.firstField().isNull())
            return;
        const QPixmap picture = PictureFromBlob(query.firstField().asBytes());
        // Bytes that do not decode to a picture are skipped the same way.
        if (!picture.isNull())
            ui->icbIcon->insertStoredImage(picture);
    } catch (const DbError&) {
        // A card whose picture cannot be read opens without it.
    }
}

// Copies only the holder's name and billing address from another card into the boxes, leaving
// everything else as typed. A card that is not found changes nothing and gives false.
bool TNewCreditCard_frm::GetAddressFromSelected(int PelloraCardIndex)
{
    TPellora_Card card;
    if (!card.LoadFromDatabase(PelloraCardIndex))
        return false;
    ui->eNameOnCard->setText(card.NameOnCard());
    ui->eAddress1->setText(card.Address1());
    ui->eAddress2->setText(card.Address2());
    ui->eCity->setText(card.City());
    ui->eState->setText(card.State_Province());
    ui->eZipPostalCode->setText(card.Zip_PostalCode());
    ui->eCountry->setText(card.Country());
    return true;
}

void TNewCreditCard_frm::SetMasked(QLineEdit* edit, QToolButton* button, bool masked)
{
    edit->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    button->setText(GetLangText(masked ? 34 : 35));
}

void TNewCreditCard_frm::ePINPropertiesButtonClick(QLineEdit* edit, QToolButton* button)
{
    // Flips the box between masked and plain and sets the button's text to match.
    SetMasked(edit, button, edit->echoMode() != QLineEdit::Password);
}

void TNewCreditCard_frm::eCardNumberPropertiesButtonClick(QLineEdit* edit)
{
    // Goes through CopyToClipboard, so the copy carries the clipboard managers' secret mark.
    CopyToClipboard(edit->text());
}

void TNewCreditCard_frm::eBankPhonePropertiesButtonClick()
{
    // A box without a single digit has nothing to dial.
    if (!PhoneCallAddress(ui->eBankPhone->text()).isValid())
        return;
    if (!CallPhoneNumber(ui->eBankPhone->text()))
    // No telephone program here has the name the Windows build's message gives.
#ifdef Q_OS_WIN
        ShowInfo(GetLangText(194));
#else
        ShowInfo(GetLangText(528));
#endif
}

void TNewCreditCard_frm::beBankWebsitePropertiesButtonClick()
{
    // An empty box does nothing and shows no message.
    const QString address = ui->beBankWebsite->text().trimmed();
    if (!address.isEmpty() && !OpenWebAddress(address))
        ShowInfo(GetLangText(313));
}

void TNewCreditCard_frm::bOkClick()
{
    // The notes limit is checked before any card field, and the focus then goes to the notes.
    if (NotesTooLong(ui->memoNotes->toPlainText())) {
        ShowInfo(NotesTooLongText());
        ui->memoNotes->setFocus();
        return;
    }
    const CardInput typed{
        ui->eCardName->text(),        ui->eCardNumber->text(),     ui->ePIN->text(),
        ui->eExpirationMonth->text(), ui->eExpirationYear->text(), ui->eSecurityCode->text()};
    // Only changed fields are checked: a stored PIN "12a4" left as it is passes, but editing it to
    // "12b4" fails with message 306.
    const CardInputProblem problem = CheckCardInput(ChangedCardInput(typed, m_stored));
    if (problem.field != CardField::None) {
        ShowInfo(GetLangText(problem.textId));
        QLineEdit* field = nullptr;
        switch (problem.field) {
        case CardField::CardName:
            field = ui->eCardName;
            break;
        case CardField::CardNumber:
            field = ui->eCardNumber;
            break;
        case CardField::Pin:
            field = ui->ePIN;
            break;
        case CardField::ExpirationMonth:
            field = ui->eExpirationMonth;
            break;
        case CardField::ExpirationYear:
            field = ui->eExpirationYear;
            break;
        case CardField::SecurityCode:
            field = ui->eSecurityCode;
            break;
        case CardField::None:
            break;
        }
        if (field) {
            // The card page is brought to the front before the box gets the focus, so the box that
            // failed is visible.
            ui->pcCard->setCurrentWidget(ui->pCard);
            field->setFocus();
        }
        return;
    }
    TEditGuard::Outcome outcome = TEditGuard::Outcome::Save;
    try {
        // BeforeSave can throw a database error; the dialog then shows message 314 with the reason
        // and stays open without saving.
        outcome = m_guard.BeforeSave(FPelloraCardIndex, this);
    } catch (const DbError& e) {
        ShowError(GetLangText(314) + QLatin1Char('\n') + e.message());
        return;
    }
    // Stay keeps the dialog open and saves nothing.
    if (outcome == TEditGuard::Outcome::Stay)
        return;
    // Taking theirs stores nothing of mine: the list shows theirs.
    if (outcome == TEditGuard::Outcome::TakeTheirs) {
        accept();
        return;
    }
    // -1 makes Save insert a new row instead of updating the one being edited.
    if (outcome == TEditGuard::Outcome::SaveAsNew)
        FPelloraCardIndex = -1;
    QString error;
    if (!Save(error)) {
        // A Save failure without a reason, when SaveToDatabase returns false, shows message 314
        // alone.
        ShowError(error.isEmpty() ? GetLangText(314) : GetLangText(314) + QLatin1Char('\n') + error);
        return;
    }
    // The guard is given the key that Save stored, which is a new one after an insert.
    m_guard.Saved(FPelloraCardIndex);
    accept();
}

bool TNewCreditCard_frm::Save(QString& error)
{
    TPellora_Card card;
    // With -1 the card is inserted; the key it receives is read back from the card after the save.
    card.SetPelloraCardIndex(FPelloraCardIndex);
    card.SetCardName(ui->eCardName->text());
    card.SetPin(ui->ePIN->text());
    card.SetBank(ui->eBankName->text());
    card.SetBankPhone(ui->eBankPhone->text());
    card.SetBankPhoneCode(ui->eBankCode->text());
    card.SetBankWebsite(ui->beBankWebsite->text());
    card.SetCardNumber(ui->eCardNumber->text());
    card.SetNameOnCard(ui->eNameOnCard->text());
    card.SetSecurityCode(ui->eSecurityCode->text());
    card.SetExpirationMonth(ui->eExpirationMonth->text());
    card.SetExpirationYear(ui->eExpirationYear->text());
    card.SetAddress1(ui->eAddress1->text());
    card.SetAddress2(ui->eAddress2->text());
    card.SetCity(ui->eCity->text());
    card.SetState_Province(ui->eState->text());
    card.SetZip_PostalCode(ui->eZipPostalCode->text());
    card.SetCountry(ui->eCountry->text());
    card.SetComment(ui->memoNotes->toPlainText());
    const int key = FPelloraCardIndex;
    try {
        DbConnection& connection = ConnectedMainConnection();
        // The row and its picture are stored together or not at all: a card whose picture could not
        // be written is not committed behind a message saying it could not be saved.
        DbSavepoint savepoint(connection);
        // A false return or a throw before release leaves the savepoint unreleased, so neither the
        // row nor its picture is kept.
        if (!card.SaveToDatabase(false))
            return false;
        const QPixmap picture = ui->icbIcon->selectedImage();
        if (picture.isNull())
            ClearBlobColumn(kTable, kKeyColumn, kIconColumn, card.PelloraCardIndex());
        else
            WriteBlobColumn(PictureToBmp(picture, CardIconSize()), kTable, kKeyColumn,
                            card.PelloraCardIndex(), kIconColumn);
        savepoint.release();
        // The savepoint is released before the commit, and the save is committed at once rather
        // than left for the database to be closed.
        connection.commitRetaining();
    } catch (const DbError& e) {
        error = e.message();
        FPelloraCardIndex = key;
        return false;
    }
    // A second OK after this one updates the row it stored.
    FPelloraCardIndex = card.PelloraCardIndex();
    return true;
}

void TNewCreditCard_frm::bCancelClick()
{
    // Leaves without saving anything; m_guard is not told of the card.
    reject();
}
