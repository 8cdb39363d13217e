#pragma once

#include <QString>
#include <vector>

// One credit card (a row of PELLORA_CARD) in clear, for one save or one load. The card name and the
// bank web site are stored in clear, every other text encrypted under the database key.
class TPellora_Card
{
public:
    TPellora_Card() = default;

    int PelloraCardIndex() const { return FPelloraCardIndex; }
    void SetPelloraCardIndex(int value) { FPelloraCardIndex = value; }

#define TRELVANI_CARD_TEXT(Name)                                                                             \
    QString Name() const                                                                                     \
    {                                                                                                        \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set##Name(const QString& value)                                                                     \
    {                                                                                                        \
        F##Name = value;                                                                                     \
    }
    TRELVANI_CARD_TEXT(CardName)
    TRELVANI_CARD_TEXT(Pin)
    TRELVANI_CARD_TEXT(Bank)
    TRELVANI_CARD_TEXT(BankPhone)
    TRELVANI_CARD_TEXT(BankPhoneCode)
    TRELVANI_CARD_TEXT(BankWebsite)
    TRELVANI_CARD_TEXT(CardNumber)
    TRELVANI_CARD_TEXT(NameOnCard)
    TRELVANI_CARD_TEXT(SecurityCode)
    TRELVANI_CARD_TEXT(ExpirationMonth)
    TRELVANI_CARD_TEXT(ExpirationYear)
    TRELVANI_CARD_TEXT(Address1)
    TRELVANI_CARD_TEXT(Address2)
    TRELVANI_CARD_TEXT(City)
    TRELVANI_CARD_TEXT(State_Province)
    TRELVANI_CARD_TEXT(Zip_PostalCode)
    TRELVANI_CARD_TEXT(Country)
    TRELVANI_CARD_TEXT(Comment)
#undef TRELVANI_CARD_TEXT

    // Inserts (key -1: max + 1 or 0, stored in PelloraCardIndex) or updates the row and commits with
    // retaining. False on any error, and then nothing of this save stays in the transaction.
    bool SaveToDatabase();
    // The same without the commit, for callers that save many cards and commit once.
    bool SaveToDatabase(bool Commit);
    // Reads the row with this key, secrets decrypted. False when absent or on a database error.
    bool LoadFromDatabase(int key);

private:
    struct Column
    {
        const char* name;
        QString TPellora_Card::*field;
        bool encrypted;
    };
    // The columns after the key, in the order of the insert statement.
    static const std::vector<Column>& Columns();

    int FPelloraCardIndex = 0;
    QString FCardName;
    QString FPin;
    QString FBank;
    QString FBankPhone;
    QString FBankPhoneCode;
    QString FBankWebsite;
    QString FCardNumber;
    QString FNameOnCard;
    QString FSecurityCode;
    QString FExpirationMonth;
    QString FExpirationYear;
    QString FAddress1;
    QString FAddress2;
    QString FCity;
    QString FState_Province;
    QString FZip_PostalCode;
    QString FCountry;
    QString FComment;
};
