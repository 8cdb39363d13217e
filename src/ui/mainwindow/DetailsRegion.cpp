/*
 * A stacked widget with two pages: the entry panel built here and the card panel from
 * buildCardPanel, one page shown at a time by showCardDetails. ShowEntry keeps the list and row it
 * was given in m_entries and m_entryRow. Copying, dragging, revealing the password and the history
 * line all read through that list later, fetching the decrypted stored value only when it is
 * needed. Each Value pairs a value label with its copy button and stored column, so enableButtons
 * and TranslateForm treat the values of both panels the same way. Clear empties both pages.
 */
#include "ui/mainwindow/DetailsRegion.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "app/Settings.h"
#include "app/TextFormat.h"
#include "db/DbError.h"
#include "db/ItemListModel.h"
#include "db/ItemReaders.h"
#include "db/ListDefinition.h"
#include "integration/secretservice/SecretNotesBlock.h"
#include "security/OtpNotesLine.h"
#include "ui/common/AppLook.h"
#include "ui/common/GuiGlobals.h"
#include "ui/common/WebLinks.h"
#include "ui/mainwindow/DetailsParts.h"
#include "ui/mainwindow/NotesPreview.h"
#include "ui/mainwindow/OneTimeCodePanel.h"
#include "ui/theme/ThemeRole.h"
#include "ui/widgets/DragValueLabel.h"
#include "ui/widgets/LinkLabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace DetailsParts;

namespace {

// The notes as the panel shows them: the secrets kept on lines of their own (a one-time-code address,
// a keyring secret too long for the password) masked.
QString shownNotes(const QString& notes)
{
    // Masks the one-time-code line first, then a long keyring secret, both with the same mask
    // text.
    return SecretNotesBlock::MaskLongSecret(OtpNotesLine::Masked(notes, MaskText()), MaskText());
}

} // namespace

TDetailsRegion::TDetailsRegion(QWidget* parent) : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("DetailsRegion"));
    SetThemeRole(this, ThemeRole::Panel);
    buildEntryPanel();
    buildCardPanel();
    setMinimumWidth(100);
}

void TDetailsRegion::buildEntryPanel()
{
    pDetails = new QWidget(this);
    pDetails->setObjectName(QStringLiteral("pDetails"));
    lTitle = titleLabel(QStringLiteral("lTitle"), pDetails);
    img_ItemDetails = iconLabel(QStringLiteral("img_ItemDetails"), QSize(16, 16), pDetails);
    lURL = new LinkLabel(QString(), pDetails);
    lURL->setObjectName(QStringLiteral("lURL"));
    // The address is shown as plain text, so markup in a stored URL is never rendered.
    lURL->setTextFormat(Qt::PlainText);
    lURL->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bUsernameToClipboard =
        copyButton(QStringLiteral("bUsernameToClipboard"), QStringLiteral("copy-username"), pDetails);
    lUsername = valueLabel(QStringLiteral("lUsername"), pDetails);
    bPasswordToClipboard =
        copyButton(QStringLiteral("bPasswordToClipboard"), QStringLiteral("copy-password"), pDetails);
    lPassword = valueLabel(QStringLiteral("lPassword"), pDetails);
    bShowPassword = showButton(QStringLiteral("bShowPassword"), pDetails);
    // The one-time-code panel sits between the values and the history line and is fed the notes on
    // every ShowEntry.
    pOneTimeCode = new TOneTimeCodePanel(pDetails);
    lHistory = new LinkLabel(QString(), pDetails);
    lHistory->setObjectName(QStringLiteral("lHistory"));
    lHistory->setWordWrap(true);
    lNotes = new QLabel(pDetails);
    lNotes->setObjectName(QStringLiteral("lNotes"));
    memoComment = new QPlainTextEdit(pDetails);
    memoComment->setObjectName(QStringLiteral("memoComment"));
    memoComment->setReadOnly(true);
    memoComment->setFrameShape(QFrame::NoFrame);
    memoComment->setBackgroundVisible(false);
    SetThemeRole(memoComment, ThemeRole::PanelText);
    // The caption names the notes for a screen reader.
    lNotes->setBuddy(memoComment);
    // The notes area always shows its scroll bar.
    memoComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    bShowAllNotes = new QPushButton(pDetails);
    bShowAllNotes->setObjectName(QStringLiteral("bShowAllNotes"));
    bShowAllNotes->setFlat(true);
    bShowAllNotes->setVisible(false);

    auto* top = new QHBoxLayout;
    top->addWidget(lTitle, 1);
    top->addWidget(img_ItemDetails, 0, Qt::AlignTop);
    auto* values = new QGridLayout;
    values->setHorizontalSpacing(4);
    values->setColumnStretch(1, 1);
    values->addWidget(bUsernameToClipboard, 0, 0);
    values->addWidget(lUsername, 0, 1, 1, 2);
    values->addWidget(bPasswordToClipboard, 1, 0);
    values->addWidget(lPassword, 1, 1);
    values->addWidget(bShowPassword, 1, 2);

    auto* entry = new QVBoxLayout(pDetails);
    entry->setContentsMargins(10, 10, 8, 8);
    entry->addLayout(top);
    entry->addWidget(lURL);
    entry->addSpacing(6);
    entry->addLayout(values);
    entry->addWidget(pOneTimeCode);
    entry->addWidget(lHistory);
    entry->addSpacing(6);
    entry->addWidget(lNotes);
    entry->addWidget(memoComment, 1);
    entry->addWidget(bShowAllNotes, 0, Qt::AlignLeft);
    addWidget(pDetails);

    // The column named here is the stored column that copy and drag read, not the one the label
    // shows.
    m_entryValues = {{lUsername, bUsernameToClipboard, "USERNAME"},
                     {lPassword, bPasswordToClipboard, "PASS"}};
    for (const Value& value : m_entryValues) {
        const char* column = value.column;
        // The lambda captures the column name and reads the value at drag time, so it always uses
        // the row shown at that moment.
        value.label->setDragValue([this, column] { return storedValue(column); });
    }
    connect(bUsernameToClipboard, &QToolButton::clicked, this, &TDetailsRegion::bUsernameToClipboardClick);
    connect(bPasswordToClipboard, &QToolButton::clicked, this, &TDetailsRegion::bPasswordToClipboardClick);
    connect(bShowPassword, &QPushButton::clicked, this, &TDetailsRegion::bShowPasswordClick);
    connect(lURL, &LinkLabel::clicked, this, &TDetailsRegion::lURLClick);
    connect(bShowAllNotes, &QPushButton::clicked, this, &TDetailsRegion::bShowAllNotesClick);
    // Emits the key of the row on show; with no entry shown the click does nothing.
    connect(lHistory, &LinkLabel::clicked, this, [this] {
        if (m_entries)
            Q_EMIT historyRequested(m_entries->key(m_entryRow));
    });
}

void TDetailsRegion::showCardDetails(bool cards)
{
    setCurrentWidget(cards ? pDetailsCard : pDetails);
}

bool TDetailsRegion::showsCards() const
{
    return currentWidget() == pDetailsCard;
}

void TDetailsRegion::TranslateForm()
{
    bShowPassword->setText(GetLangText(34));
    lUsername->setFieldName(GetLangText(26));
    lPassword->setFieldName(GetLangText(27));
    bUsernameToClipboard->setToolTip(GetLangText(49));
    bPasswordToClipboard->setToolTip(GetLangText(50));
    lNotes->setText(GetLangText(31) + QLatin1Char(':'));
    bShowAllNotes->setText(GetLangText(669));
    pOneTimeCode->TranslateForm();
    showHistorySummary();
    // Every value label of both panels gets the same tooltip.
    for (const auto* values : {&m_entryValues, &m_cardValues}) {
        for (const Value& value : *values)
            value.label->setToolTip(GetLangText(251));
    }
    translateCardPanel();
}

void TDetailsRegion::ShowEntry(const ItemListModel* list, int row)
{
    // An invalid list or row stores nullptr and -1, so later copies, drags and history requests
    // find no entry and do nothing.
    const bool shown = holdsRow(list, row);
    m_entries = shown ? list : nullptr;
    m_entryRow = shown ? row : -1;
    showIcon(img_ItemDetails, list, row);
    if (shown) {
        lTitle->setText(list->text(row, QStringLiteral("TITLE")));
        lURL->setText(list->text(row, QStringLiteral("URL")));
        lUsername->setText(list->text(row, QStringLiteral("USERNAME_CALC")));
        lPassword->setText(list->text(row, QStringLiteral("PASS_CALC")));
        // The reveal button appears only while passwords are not shown openly already.
        bShowPassword->setVisible(!IsPassVisible());
        // The one-time-code address holds a secret: the panel shows its code, the notes only a mask.
        const QString comment = list->text(row, QStringLiteral("COMMENT_CALC"));
        pOneTimeCode->SetNotes(comment);
        // With false the preview may be cut short, which notes.cut reports; the show-all button
        // then asks for the text again with true.
        const NotesPreview notes = PreviewOfNotes(shownNotes(comment), false);
        memoComment->setPlainText(notes.text);
        bShowAllNotes->setVisible(notes.cut);
    } else {
        lTitle->setText(emptyTitle());
        lURL->clear();
        lUsername->clear();
        lPassword->clear();
        bShowPassword->setVisible(false);
        pOneTimeCode->SetNotes(QString());
        memoComment->clear();
        bShowAllNotes->setVisible(false);
    }
    // Runs for both cases: with no entry it hides the history line.
    showHistorySummary();
    enableButtons();
}

void TDetailsRegion::bShowAllNotesClick()
{
    bShowAllNotes->setVisible(false);
    // The notes are read again from the list, because the text box holds only the cut preview.
    if (m_entries && m_entryRow >= 0)
        memoComment->setPlainText(
            PreviewOfNotes(shownNotes(m_entries->text(m_entryRow, QStringLiteral("COMMENT_CALC"))), true)
                .text);
}

void TDetailsRegion::Clear()
{
    ShowEntry(nullptr, -1);
    ShowCard(nullptr, -1);
}

void TDetailsRegion::enableButtons()
{
    for (const auto* values : {&m_entryValues, &m_cardValues}) {
        for (const Value& value : *values)
            value.button->setEnabled(!value.label->text().isEmpty());
    }
}

QString TDetailsRegion::storedValue(const char* column) const
{
    const QString name = QString::fromLatin1(column);
    // Only USERNAME and PASS are taken from the entry list and row; any other column name is read
    // from the card list and row.
    const bool entry = name == QLatin1String("USERNAME") || name == QLatin1String("PASS");
    const ItemListModel* list = entry ? m_entries : m_cards;
    const int row = entry ? m_entryRow : m_cardRow;
    // The decrypted stored value, or empty when the matching list is null.
    return list ? list->decryptedValue(row, name) : QString();
}

void TDetailsRegion::copyValue(const char* column, int noticeText)
{
    // Same split as storedValue: nothing is copied when the panel that owns the column shows no
    // item.
    const bool entry = qstrcmp(column, "USERNAME") == 0 || qstrcmp(column, "PASS") == 0;
    if (!(entry ? m_entries : m_cards))
        return;
    CopyToClipboard(storedValue(column));
    // A noticeText of 0 copies without any notice.
    if (noticeText == 0)
        return;
    const QString section = QStringLiteral("Notifications");
    const QString name = QStringLiteral("DragAndDropNotification");
    // The notice appears once: while the setting reads 0 it is shown and the setting is set to 1,
    // after which later copies stay silent.
    if (ReadSettingInt(name, section) == 0) {
        ShowInfo(GetLangText(noticeText) + QStringLiteral("\r\r") + GetLangText(137));
        WriteSettingInt(name, section, 1);
    }
}

void TDetailsRegion::bUsernameToClipboardClick()
{
    copyValue("USERNAME", 135);
}

void TDetailsRegion::bPasswordToClipboardClick()
{
    copyValue("PASS", 136);
}

void TDetailsRegion::bShowPasswordClick()
{
    // Shows the decrypted password in the label in place of the masked text, then checks the copy
    // buttons again against the new label text.
    lPassword->setText(storedValue("PASS"));
    bShowPassword->setVisible(false);
    enableButtons();
}

void TDetailsRegion::showHistorySummary()
{
    // Hidden whenever no entry is shown.
    lHistory->setVisible(m_entries != nullptr);
    if (!m_entries)
        return;
    HistorySummary summary;
    try {
        // The summary is read with the entry's key and its decrypted current password.
        summary = ReadHistorySummary(m_entries->key(m_entryRow), storedValue("PASS"));
    } catch (const DbError&) {
        lHistory->clear();
        return;
    }
    // An invalid date means no change has been recorded, and a fixed text is shown in place of
    // date and count.
    if (!summary.lastChanged.isValid()) {
        lHistory->setText(GetLangText(749));
        return;
    }
    const int older = summary.olderPasswords;
    // The date uses the short format of the current locale, and the count of older passwords picks
    // between two texts.
    lHistory->setText(GetLangTextFmt(734, QLocale().toString(summary.lastChanged, QLocale::ShortFormat)) +
                      QStringLiteral(", ") + GetLangTextCount(736, 735, older));
}

bool TDetailsRegion::CopyOneTimeCode()
{
    // False when no entry is shown; otherwise whatever the one-time-code panel's CopyCode returns.
    return m_entries && pOneTimeCode->CopyCode();
}

void TDetailsRegion::lURLClick()
{
    // An empty address opens nothing.
    if (!lURL->text().isEmpty())
        OpenWebAddress(lURL->text());
}
