#include "ui/entry/NewPelloraForm.h"
#include "ui/mainwindow/LiveRefresh.h"

#include "ui/entry/EntryHistoryPage.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "db/Blobs.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/DecryptionCache.h"
#include "db/ItemReaders.h"
#include "db/NotesLimit.h"
#include "db/PelloraMain.h"
#include "db/Query.h"
#include "db/Savepoint.h"
#include "db/SyncFlag.h"
#include "security/PasswordGenerator.h"
#include "security/PasswordStrength.h"
#include "ui/common/DialogRunner.h"
#include "ui/common/GuiGlobals.h"
#include "ui/common/SecretBoxGuard.h"
#include "ui/common/WebLinks.h"
#include "ui/entry/BrowserSitesField.h"
#include "ui/entry/EntryExpiry.h"
#include "ui/entry/EntryIcons.h"
#include "ui/entry/FaviconFetch.h"
#include "ui/entry/GeneratePasswordForm.h"
#include "ui/entry/LookupLists.h"
#include "ui/widgets/AutoFormatFilter.h"

#include <QEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QProxyStyle>
#include <QStyle>

namespace {

QString labelText(int id)
{
    return GetLangText(id) + QLatin1Char(':');
}

// Masked passwords show "•" for every character, whatever the desktop style prefers; the icon list
// drops down as a scrolling list of a few rows rather than a column as high as the screen.
class EditorStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return 0x2022;
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Fills a combo's drop-down list and keeps what the user has typed.
void setLookupItems(QComboBox* combo, const QStringList& items)
{
    const QString text = combo->currentText();
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
}

} // namespace

TNewPellora_frm::TNewPellora_frm(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    // Fixed border, no system buttons, above other windows.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);

    auto* editorStyle = new EditorStyle;
    editorStyle->setParent(this);
    bePassword->setStyle(editorStyle);
    icbIcon->setStyle(editorStyle);
    icbIcon->setMaxVisibleItems(12);
    // Passwords in a fixed-pitch font: l, I and 1 or O and 0 stay apart.
    bePassword->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    SecretBoxGuard::Install(bePassword);
    for (QComboBox* combo : {cbUserName, cbGroup}) {
        combo->setCompleter(nullptr);
        combo->lineEdit()->setMaxLength(combo == cbUserName ? 60 : 100);
    }
    bGeneratePassword->setIcon(EntryButtonIcon("generate"));
    bCopyPassword->setIcon(EntryButtonIcon("copy"));
    bOpenUrl->setIcon(EntryButtonIcon("open-link"));
    const int iconSide = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    imgInfo->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(iconSide, iconSide));
    imgAlarm->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(iconSide, iconSide));
    imgAlarm->hide();
    barStrength->setRange(0, 100);
    barStrength->setTextVisible(true);

    AutoFormatFilter::Install({eTitle, cbGroup->lineEdit(), cbUserName->lineEdit()});
    beUrl->installEventFilter(this);

    m_iconFetch = new TFaviconFetch(this);
    connect(m_iconFetch, &TFaviconFetch::finished, this, &TNewPellora_frm::IconFetched);
    connect(m_iconFetch, &TFaviconFetch::finished, this, &TNewPellora_frm::IconWaitEnded);
    m_iconWait.setSingleShot(true);
    connect(&m_iconWait, &QTimer::timeout, this, &TNewPellora_frm::IconWaitEnded);
    m_userNames = new TUserNameLookup(this);
    connect(m_userNames, &TUserNameLookup::ready, this, &TNewPellora_frm::SetUserNames);

    connect(bePassword, &QLineEdit::textChanged, this, &TNewPellora_frm::bePasswordPropertiesChange);
    connect(bShowPassword, &QToolButton::clicked, this, &TNewPellora_frm::bShowPasswordClick);
    connect(bGeneratePassword, &QToolButton::clicked, this, &TNewPellora_frm::bGeneratePasswordClick);
    connect(bCopyPassword, &QToolButton::clicked, this, &TNewPellora_frm::bCopyPasswordClick);
    connect(bOpenUrl, &QToolButton::clicked, this, &TNewPellora_frm::beUrlPropertiesButtonClick);
    connect(bOk, &QPushButton::clicked, this, &TNewPellora_frm::bOkClick);
    connect(bCancel, &QPushButton::clicked, this, &TNewPellora_frm::bCancelClick);
    SetUpOneTimeCode();
    SetUpBrowserSites();
    SetUpHistory();

    FormCreate();
}

TNewPellora_frm::~TNewPellora_frm() = default;

void TNewPellora_frm::TranslateForm()
{
    setWindowTitle(GetLangText(32));
    lTitle->setText(labelText(25));
    lUserName->setText(labelText(26));
    lPassword->setText(labelText(27));
    lDaysValid->setText(labelText(29));
    lGroup->setText(labelText(28));
    lLink->setText(labelText(30));
    lNotes->setText(labelText(31));
    lIcon->setText(labelText(130));
    lInfo->setText(GetLangText(36));
    bShowPassword->setText(GetLangText(bePassword->echoMode() == QLineEdit::Normal ? 35 : 34));
    bGeneratePassword->setToolTip(GetLangText(37));
    bGeneratePassword->setText(GetLangText(37));
    bCopyPassword->setToolTip(GetLangText(38));
    bCopyPassword->setText(GetLangText(38));
    bOpenUrl->setToolTip(GetLangText(283));
    bOpenUrl->setText(GetLangText(283));
    icbIcon->setToolTip(GetLangText(284));
    seDaysValid->setToolTip(GetLangText(138));
    bOk->setText(GetLangText(1));
    bCancel->setText(GetLangText(2));
}

void TNewPellora_frm::FormCreate()
{
    TranslateForm();
    FPelloraIndex = -1;
    try {
        setLookupItems(cbGroup, ReadLookupValues(QStringLiteral("GROUPNAME")));
    } catch (const DbError&) {
        cbGroup->setEditText(QString());
    }
    if (!m_userNames->Start())
        cbUserName->setEditText(QString());
    SetPasswordMasked(false);
    bePassword->setText(RandomDefaultPassword());
    icbIcon->setImages(BuiltInEntryIcons(), BuiltInEntryIconNames(), GetLangText(557));
}

void TNewPellora_frm::SetUpBrowserSites()
{
    auto* caption = new QLabel(this);
    caption->setObjectName(QStringLiteral("lBrowserSites"));
    m_browserSites = new TBrowserSitesField(memoNotes, caption, this);
    caption->setBuddy(m_browserSites->lbBrowserSites);
    const int row = layoutFields->rowCount();
    layoutFields->addWidget(caption, row, 0, Qt::AlignTop);
    layoutFields->addWidget(m_browserSites, row, 1, 1, layoutFields->columnCount() - 1);
}

bool TNewPellora_frm::OpenEntry(int PelloraIndex)
{
    FPelloraIndex = PelloraIndex;
    TPellora_Main entry;
    const bool found = entry.LoadFromDatabase(PelloraIndex);
    if (found) {
        m_guard.Opened(PelloraIndex);
        eTitle->setText(entry.Title());
        cbUserName->setEditText(entry.UserName());
        // Known before the password shows, so that the stored password is not taken for a reuse.
        FOldPassword = entry.Pass();
        // Masked before it is set: a box showing its text in clear lays out a copy of it, which Qt gives
        // back unwiped when the box is masked.
        SetPasswordMasked(true);
        bePassword->setText(entry.Pass());
        seDaysValid->setValue(entry.DaysValid());
        cbGroup->setEditText(entry.GroupName());
        beUrl->setText(entry.Url());
        LoadNotes(entry.Comment());
    }
    LoadHistory(PelloraIndex);
    try {
        DbQuery query(ConnectedMainConnection());
        query.setSql(QStringLiteral("select FAVICON_BLOB from PELLORA_MAIN where PELLORAINDEX = :KEY"));
        query.params().setInteger(QStringLiteral("KEY"), PelloraIndex);
        query.open();
        if (!query.eof() && !query.firstField().isNull()) {
            const QPixmap icon = PictureFromBlob(query.firstField().asBytes());
            if (!icon.isNull())
                icbIcon->insertStoredImage(icon);
        }

        query.setSql(QStringLiteral(
            "select max(MODIFIEDDATE) as MODIFIEDDATE from PELLORA_HISTORY where PELLORAINDEX = :KEY"));
        query.params().setInteger(QStringLiteral("KEY"), PelloraIndex);
        query.open();
        if (!query.eof()) {
            const QDate last = query.firstField().isNull() ? QDate() : query.firstField().asDate();
            FLastModified = last.isValid() ? QDateTime(last, QTime(0, 0)) : QDateTime();
            lInfo->setText(ExpiryInfoText(last, seDaysValid->value(), QDate::currentDate()));
        }
    } catch (const DbError&) {
        // The icon and the expiry line are extras: the entry itself is loaded.
    }
    setWindowTitle(eTitle->text() + QStringLiteral(" - ") + GetLangText(33));
    SetPasswordMasked(true);
    return found;
}

void TNewPellora_frm::SelectGroup(const QString& group)
{
    const int index = cbGroup->findText(group, Qt::MatchFixedString);
    cbGroup->setCurrentIndex(index);
    if (index < 0)
        cbGroup->setEditText(QString());
}

void TNewPellora_frm::SetUserNames(const QStringList& names)
{
    setLookupItems(cbUserName, names);
}

void TNewPellora_frm::SetPasswordMasked(bool masked)
{
    const SecretBoxHold hold(bePassword);
    bePassword->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    bShowPassword->setText(GetLangText(masked ? 34 : 35));
}

void TNewPellora_frm::bePasswordPropertiesChange()
{
    const PasswordStrength rating = RatePassword(bePassword->text());
    if (rating.level == StrengthLevel::None) {
        barStrength->setFormat(QString());
        barStrength->setValue(0);
        // The next password rated gets its label and colour again, whatever its level.
        m_strengthLevel = -1;
        return;
    }
    // The save refuses a password this entry had before: say so while it is typed.
    const bool usedBefore = PasswordUsedBefore();
    const bool warn = rating.common || usedBefore;
    imgAlarm->setVisible(warn);
    imgInfo->setVisible(!warn);
    lInfo->setText(GetLangText(usedBefore ? 87 : rating.common ? 192 : 36));
    barStrength->setValue(rating.score);
    // Repainting the bar's colour is the costly part: only when the level changes.
    if (int(rating.level) != m_strengthLevel) {
        m_strengthLevel = int(rating.level);
        QPalette palette = barStrength->palette();
        palette.setColor(QPalette::Highlight, QColor::fromRgb(rating.rgb));
        palette.setColor(QPalette::HighlightedText, Qt::black);
        barStrength->setPalette(palette);
        barStrength->setFormat(GetLangText(rating.textId));
    }
}

bool TNewPellora_frm::PasswordUsedBefore() const
{
    if (FPelloraIndex == -1 || bePassword->text().trimmed() == FOldPassword)
        return false;
    TPellora_Main entry;
    entry.SetPelloraIndex(FPelloraIndex);
    entry.SetPass(bePassword->text());
    // A password taken back from the history does not count its own row as an earlier use.
    if (m_takenBackFrom >= 0 && bePassword->text() == m_takenBackPassword)
        entry.SetTakenBackFrom(m_takenBackFrom);
    return !entry.CheckPassword();
}

void TNewPellora_frm::bShowPasswordClick()
{
    SetPasswordMasked(bePassword->echoMode() == QLineEdit::Normal);
}

void TNewPellora_frm::bGeneratePasswordClick()
{
    TGeneratePassword_frm generator(this);
    generator.SetPelloraIndex(FPelloraIndex);
    generator.SetTarget(bePassword);
    generator.FormShow();
    RunModal(generator);
}

void TNewPellora_frm::bCopyPasswordClick()
{
    // Marked as a secret for clipboard managers and cleared again after the set time.
    CopyToClipboard(bePassword->text());
}

bool TNewPellora_frm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == beUrl && event->type() == QEvent::FocusOut)
        beUrlExit();
    return QDialog::eventFilter(watched, event);
}

void TNewPellora_frm::beUrlExit()
{
    const QString link = beUrl->text();
    if (link.trimmed().isEmpty() || icbIcon->currentIndex() >= 0)
        return;
    if (m_iconFetch->IsRunning() && m_iconFetch->Link() == link)
        return;
    m_iconFetch->Start(link);
}

void TNewPellora_frm::IconFetched(const QImage& icon)
{
    // The user may have chosen an icon while the fetch ran: that choice stays.
    if (!icon.isNull() && icbIcon->currentIndex() < 0)
        icbIcon->insertStoredImage(QPixmap::fromImage(icon));
}

void TNewPellora_frm::beUrlPropertiesButtonClick()
{
    if (!beUrl->text().trimmed().isEmpty())
        OpenWebAddress(beUrl->text());
}

void TNewPellora_frm::bOkClick()
{
    if (m_iconWait.isActive())
        return;
    if (eTitle->text().trimmed().isEmpty()) {
        ShowInfo(GetLangText(117));
        eTitle->setFocus();
        return;
    }
    if (NotesTooLong(memoNotes->toPlainText())) {
        ShowInfo(NotesTooLongText());
        memoNotes->setFocus();
        return;
    }
    // Leaving the link box for OK starts the icon fetch: it gets a short while to finish, so that the
    // icon is saved with the entry.
    if (m_iconFetch->IsRunning() && icbIcon->currentIndex() < 0) {
        bOk->setEnabled(false);
        setCursor(Qt::BusyCursor);
        imgAlarm->hide();
        imgInfo->show();
        lInfo->setText(GetLangText(464));
        m_iconWait.start(kIconWaitMs);
        return;
    }
    if (Save())
        accept();
}

void TNewPellora_frm::IconWaitEnded()
{
    if (!m_iconWait.isActive())
        return;
    m_iconWait.stop();
    m_iconFetch->Cancel();
    unsetCursor();
    bOk->setEnabled(true);
    if (Save()) {
        accept();
        return;
    }
    // A refused save keeps the dialog and what was typed; the report shows the password again.
    bePasswordPropertiesChange();
}

bool TNewPellora_frm::Save()
{
    TEditGuard::Outcome outcome = TEditGuard::Outcome::Save;
    try {
        outcome = m_guard.BeforeSave(FPelloraIndex, this);
    } catch (const DbError& error) {
        return SaveFailed(error);
    }
    switch (outcome) {
    case TEditGuard::Outcome::Stay:
        return false;
    case TEditGuard::Outcome::TakeTheirs:
        // Nothing of mine is stored: the list shows theirs.
        return true;
    case TEditGuard::Outcome::SaveAsNew:
        FPelloraIndex = -1;
        m_takenBackFrom = -1;
        m_guard.Opened(-1);
        break;
    default:
        break;
    }
    MarkNeedsSync();
    TPellora_Main entry;
    entry.SetPelloraIndex(FPelloraIndex);
    entry.SetTitle(eTitle->text());
    entry.SetUserName(cbUserName->currentText());
    entry.SetPass(bePassword->text());
    entry.SetGroupName(cbGroup->currentText());
    entry.SetUrl(beUrl->text());
    QString notes;
    if (!NotesToSave(&notes))
        return false;
    entry.SetComment(notes);
    entry.SetDaysValid(seDaysValid->value());
    bool passwordChanged = bePassword->text().trimmed() != FOldPassword;
    if (m_takenBackFrom >= 0 && bePassword->text() == m_takenBackPassword)
        entry.SetTakenBackFrom(m_takenBackFrom);
    if (FPelloraIndex != -1 && passwordChanged && !entry.CheckPassword()) {
        ShowInfo(GetLangText(87));
        bePassword->setFocus();
        return false;
    }
    try {
        DbConnection& connection = ConnectedMainConnection();
        // The row, its history and its icon are stored together or not at all.
        DbSavepoint savepoint(connection);
        // Theirs is stored once more with its password in the history, then mine over it. A window's
        // save put their password in the history already: it is not recorded twice.
        if (outcome == TEditGuard::Outcome::KeepMine) {
            TPellora_Main theirs;
            if (theirs.LoadFromDatabase(FPelloraIndex)) {
                std::vector<HistoryRow> history = ReadPasswordHistory(FPelloraIndex);
                const bool recorded = !history.empty() && history.front().pass == theirs.Pass();
                WipeHistory(history);
                if (!recorded && !theirs.SaveToDatabase(true, false)) {
                    ShowError(GetLangTextFmt(282, theirs.LastError()));
                    return false;
                }
                passwordChanged = bePassword->text().trimmed() != theirs.Pass();
            }
        }
        if (!entry.SaveToDatabase(passwordChanged, false)) {
            ShowError(GetLangTextFmt(282, entry.LastError()));
            return false;
        }
        if (icbIcon->currentIndex() >= 0)
            WriteBlobColumn(PictureToBmp(icbIcon->selectedImage(), icbIcon->imageSize()),
                            QStringLiteral("PELLORA_MAIN"), QStringLiteral("PELLORAINDEX"),
                            entry.PelloraIndex(), QStringLiteral("FAVICON_BLOB"));
        else
            ClearBlobColumn(QStringLiteral("PELLORA_MAIN"), QStringLiteral("PELLORAINDEX"),
                            QStringLiteral("FAVICON_BLOB"), entry.PelloraIndex());
        savepoint.release();
        connection.commitRetaining();
    } catch (const DbError& error) {
        return SaveFailed(error);
    }
    FPelloraIndex = entry.PelloraIndex();
    m_guard.Saved(FPelloraIndex);
    return true;
}

bool TNewPellora_frm::SaveFailed(const DbError& error)
{
    // The server went away: nothing of this save reached it, what was typed stays in the editor, and
    // once connected again the save runs anew.
    if (error.isConnectionLost()) {
        TLiveRefresh* live = LiveRefreshOfMainWindow();
        return live && live->OfferReconnect(error) && Save();
    }
    ShowError(GetLangTextFmt(282, error.message()));
    return false;
}

void TNewPellora_frm::bCancelClick()
{
    reject();
}

void TNewPellora_frm::done(int result)
{
    // Nothing keeps running for a closed editor.
    m_iconWait.stop();
    m_iconFetch->Cancel();
    // The old and the shown password leave memory with the dialog: the old one (whose buffer the box's
    // text may share), the history's, and the box's text and display copy are overwritten in place.
    WipeText(FOldPassword);
    WipeText(m_longSecret);
    m_history->Forget();
    SecretBoxGuard::Wipe(bePassword);
    QDialog::done(result);
}
