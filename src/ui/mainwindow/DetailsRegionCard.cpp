// The card panel of the details region: one row a value, each with its copy button and caption;
// rows of empty values are hidden, and the PIN and the security code stay masked until shown.
#include "ui/mainwindow/DetailsRegion.h"

#include "app/Language.h"
#include "app/TextFormat.h"
#include "db/ItemListModel.h"
#include "ui/mainwindow/DetailsParts.h"
#include "ui/widgets/DragValueLabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace DetailsParts;

// Builds the card page once and fills m_cardValues in table order; translateCardPanel, ShowCard
// and showCardRows all walk that vector, so this must run before them.
void TDetailsRegion::buildCardPanel()
{
    pDetailsCard = new QWidget(this);
    pDetailsCard->setObjectName(QStringLiteral("pDetailsCard"));
    lCardName = titleLabel(QStringLiteral("lCardName"), pDetailsCard);
    img_ItemDetailsCard = iconLabel(QStringLiteral("img_ItemDetailsCard"), QSize(27, 16), pDetailsCard);
    bShowPIN = showButton(QStringLiteral("bShowPIN"), pDetailsCard);
    bShowSecurityCode = showButton(QStringLiteral("bShowSecurityCode"), pDetailsCard);

    // Holds pointers to the public member pointers, so the loop can create each widget and store
    // it straight into its field.
    struct Row
    {
        DragValueLabel** label;
        QToolButton** button;
        const char* name;
        const char* column;
        bool secret;
        int caption; // text id of the caption; 0 for the year, which shares the expiry row
    };
    // This order is the order of m_cardValues and of the grid. secret picks the copy-password
    // icon; the year's caption id 0 means it gets no caption label.
    const Row rows[] = {
        {&lCardNumber, &bCardNumberToClipboard, "CardNumber", "CARDNUMBER", true, 201},
        {&lPIN, &bPINToClipboard, "PIN", "PIN", true, 199},
        {&lNameOnCard, &bNameOnCardToClipboard, "NameOnCard", "NAMEONCARD", false, 221},
        {&lSecurityCode, &bSecurityCodeToClipboard, "SecurityCode", "SECURITYCODE", true, 202},
        {&lExpirationMonth, &bExpirationMonthToClipboard, "ExpirationMonth", "EXPIRATIONMONTH", false, 203},
        {&lExpirationYear, &bExpirationYearToClipboard, "ExpirationYear", "EXPIRATIONYEAR", false, 0},
        {&lAddress1, &bAddress1ToClipboard, "Address1", "ADDRESS1", false, 219},
        {&lAddress2, &bAddress2ToClipboard, "Address2", "ADDRESS2", false, 220},
        {&lCity, &bCityToClipboard, "City", "CITY", false, 206},
        {&lState, &bStateToClipboard, "State", "STATE_PROVINCE", false, 207},
        {&lZip, &bZipToClipboard, "Zip", "ZIP_POSTALCODE", false, 208},
        {&lCountry, &bCountryToClipboard, "Country", "COUNTRY", false, 209}};
    for (const Row& row : rows) {
        const QString name = QString::fromLatin1(row.name);
        *row.label = valueLabel(QLatin1Char('l') + name, pDetailsCard);
        *row.button = copyButton(
            QLatin1Char('b') + name + QStringLiteral("ToClipboard"),
            row.secret ? QStringLiteral("copy-password") : QStringLiteral("copy-username"), pDetailsCard);
        QLabel* caption =
            row.caption ? captionLabel(QLatin1Char('l') + name + QStringLiteral("Caption"), pDetailsCard)
                        : nullptr;
        m_cardValues.push_back({*row.label, *row.button, row.column, caption, row.caption});
        // column points to a string literal, so the lambdas may keep it; they call storedValue
        // when the drag or click happens, reading the stored column rather than the label's
        // possibly masked text.
        const char* column = row.column;
        (*row.label)->setDragValue([this, column] { return storedValue(column); });
        connect(*row.button, &QToolButton::clicked, this, [this, column] { copyValue(column, 0); });
    }
    connect(bShowPIN, &QPushButton::clicked, this, &TDetailsRegion::bShowPINClick);
    connect(bShowSecurityCode, &QPushButton::clicked, this, &TDetailsRegion::bShowSecurityCodeClick);

    auto* top = new QHBoxLayout;
    top->addWidget(lCardName, 1);
    top->addWidget(img_ItemDetailsCard, 0, Qt::AlignTop);
    // Each value under its caption, so that long captions fit the narrow panel in every language.
    auto* values = new QGridLayout;
    // Column 0 holds the copy buttons, column 1 the values and stretches, column 2 the Show
    // buttons; captions and plain values span columns 1 and 2.
    values->setHorizontalSpacing(4);
    values->setVerticalSpacing(1);
    values->setColumnStretch(1, 1);
    // Each value takes two grid rows, caption then button and value: the card number uses rows 0
    // and 1, the PIN rows 2 and 3.
    int line = 0;
    for (const Value& value : m_cardValues) {
        // The year goes inside the month's row below; every other value has a caption, so
        // addWidget never gets a null caption.
        if (value.label == lExpirationYear)
            continue;
        values->addWidget(value.caption, line++, 1, 1, 2);
        values->addWidget(value.button, line, 0);
        if (value.label == lExpirationMonth) {
            // Month and year share one row, each with its own button. The month's two digits keep
            // their width: squeezed to the elision minimum they ran under the year's button.
            lExpirationMonth->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
            auto* expiry = new QHBoxLayout;
            expiry->setSpacing(4);
            expiry->addWidget(lExpirationMonth);
            expiry->addWidget(bExpirationYearToClipboard);
            expiry->addWidget(lExpirationYear, 1);
            values->addLayout(expiry, line, 1, 1, 2);
        } else if (value.label == lPIN || value.label == lSecurityCode) {
            values->addWidget(value.label, line, 1);
            values->addWidget(value.label == lPIN ? bShowPIN : bShowSecurityCode, line, 2);
        } else {
            values->addWidget(value.label, line, 1, 1, 2);
        }
        ++line;
    }
    // Constructing the layout with pDetailsCard installs it on the page; the final stretch keeps
    // the rows at the top.
    auto* card = new QVBoxLayout(pDetailsCard);
    card->setContentsMargins(10, 10, 8, 8);
    card->addLayout(top);
    card->addSpacing(6);
    card->addLayout(values);
    card->addStretch(1);
    addWidget(pDetailsCard);
}

// Both Show buttons share one text and all copy buttons one hint. Captions get a trailing colon
// while the field name keeps the bare text; the year, without a caption, gets no field name here.
void TDetailsRegion::translateCardPanel()
{
    bShowPIN->setText(GetLangText(34));
    bShowSecurityCode->setText(GetLangText(34));
    for (const Value& value : m_cardValues) {
        value.button->setToolTip(GetLangText(310));
        if (value.caption) {
            value.caption->setText(GetLangText(value.captionId) + QLatin1Char(':'));
            value.label->setFieldName(GetLangText(value.captionId));
        }
    }
}

// When holdsRow rejects the list and row, the empty title shows and every value is cleared. Labels
// show the column with "_CALC" appended ("PIN" reads "PIN_CALC"), while copies, drags and Show
// read the stored column.
void TDetailsRegion::ShowCard(const ItemListModel* list, int row)
{
    const bool shown = holdsRow(list, row);
    m_cards = shown ? list : nullptr;
    m_cardRow = shown ? row : -1;
    showIcon(img_ItemDetailsCard, list, row);
    if (shown) {
        lCardName->setText(list->text(row, QStringLiteral("NAME")));
        for (const Value& value : m_cardValues)
            value.label->setText(
                list->text(row, QString::fromLatin1(value.column) + QStringLiteral("_CALC")));
    } else {
        lCardName->setText(emptyTitle());
        for (const Value& value : m_cardValues)
            value.label->clear();
    }
    // The Show buttons appear only for a shown card while IsPassVisible() is false; showCardRows
    // may then hide either one again when its value is empty.
    const bool masked = shown && !IsPassVisible();
    bShowPIN->setVisible(masked);
    bShowSecurityCode->setVisible(masked);
    showCardRows();
    enableButtons();
}

// Hides every row whose label is empty. With the month empty and the year filled, the expiry
// caption stays, the month's label and button hide, and the year shows.
void TDetailsRegion::showCardRows()
{
    // A row without a value shows neither its caption nor its button; the expiry row stays while
    // the month or the year has one.
    const bool expiry = !lExpirationMonth->text().isEmpty() || !lExpirationYear->text().isEmpty();
    for (const Value& value : m_cardValues) {
        const bool filled = !value.label->text().isEmpty();
        value.label->setVisible(filled);
        value.button->setVisible(filled);
        if (value.caption)
            value.caption->setVisible(value.label == lExpirationMonth ? expiry : filled);
    }
    // isVisibleTo asks about visibility within the page, whether or not the page is on screen. A
    // Show button stays only if it was visible and its value is, so this can hide one but never
    // bring it back.
    bShowPIN->setVisible(bShowPIN->isVisibleTo(pDetailsCard) && lPIN->isVisibleTo(pDetailsCard));
    bShowSecurityCode->setVisible(bShowSecurityCode->isVisibleTo(pDetailsCard) &&
                                  lSecurityCode->isVisibleTo(pDetailsCard));
}

// Puts the stored PIN in place of the masked text and drops the button for this card until the
// next ShowCard; an empty stored value makes showCardRows hide the row.
void TDetailsRegion::bShowPINClick()
{
    lPIN->setText(storedValue("PIN"));
    bShowPIN->setVisible(false);
    showCardRows();
    enableButtons();
}

void TDetailsRegion::bShowSecurityCodeClick()
{
    lSecurityCode->setText(storedValue("SECURITYCODE"));
    bShowSecurityCode->setVisible(false);
    showCardRows();
    enableButtons();
}
