/*
 * Builds the New Database dialog and decides when a typed or browsed path and password may become
 * a new database. The constructor lays out the path field with its browse action, two masked
 * password fields and OK/Cancel, then connects every field change to UpdateOkButton. OK is enabled
 * only while all three fields hold non-blank text. Leaving the path field completes the name with
 * ".fdb". OK repeats that completion, then checks the location, the matching passwords, that no
 * file exists yet and that the folder is writable, in that order, before the session is synced,
 * created and opened.
 */
#include "ui/dialogs/NewDatabaseForm.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "app/Platform.h"
#include "app/Settings.h"
#include "ui/common/AppLook.h"
#include "ui/common/GuiGlobals.h"
#include "ui/dialogs/KnownDatabases.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/widgets/BrowseButton.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Empty and relative paths fail at once. Otherwise the parent folder must exist as a directory and
// the file name must be longer than four characters, so "/data/a.fdb" (five) passes and
// "/data/.fdb" (four) fails.
bool IsValidNewDatabaseLocation(const QString& path)
{
    if (path.isEmpty() || QDir::isRelativePath(path))
        return false;
    const QFileInfo info(path);
    return QFileInfo(info.path()).isDir() && info.fileName().length() > 4;
}

// Blank text gives an empty string, so an empty field stays empty. The suffix test ignores case: "
// work " becomes "work.fdb", and "Work.FDB" is kept as it is.
QString CompleteDatabaseFileName(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.right(4).toLower() == QLatin1String(".fdb"))
        return trimmed;
    return trimmed + QStringLiteral(".fdb");
}

TNewDatabase_frm::TNewDatabase_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NewDatabase_frm"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(409, 182);
    setWindowIcon(ProgramIcon());

    beDatabase = new QLineEdit(this);
    bBrowse = AddBrowseButton(beDatabase);
    ePassword = new QLineEdit(this);
    ePassword->setEchoMode(QLineEdit::Password);
    eConfirmation = new QLineEdit(this);
    eConfirmation->setEchoMode(QLineEdit::Password);
    lDatabase = new QLabel(this);
    lPassword = new QLabel(this);
    lConfirmation = new QLabel(this);
    lDatabase->setBuddy(beDatabase);
    lPassword->setBuddy(ePassword);
    lConfirmation->setBuddy(eConfirmation);
    bOk = new QPushButton(this);
    bOk->setDefault(true);
    bOk->setEnabled(false);
    bCancel = new QPushButton(this);
    cbLanguage = new QComboBox(this);
    // The language box is never shown, but its index changes still reach cbLanguageChange.
    cbLanguage->hide();

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->addRow(lDatabase, beDatabase);
    form->addRow(lPassword, ePassword);
    form->addRow(lConfirmation, eConfirmation);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bOk);
    buttons->addWidget(bCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(buttons);

    setTabOrder(beDatabase, ePassword);
    setTabOrder(ePassword, eConfirmation);
    setTabOrder(eConfirmation, bOk);
    setTabOrder(bOk, bCancel);

    {
        // The blocker keeps filling the list and selecting the stored language from firing
        // cbLanguageChange during construction.
        const QSignalBlocker blocker(cbLanguage);
        FillLanguageList(cbLanguage);
        SelectStoredLanguage(cbLanguage, true);
    }
    AssignTexts();

    // The filter turns the path field's focus loss into beDatabaseExit.
    beDatabase->installEventFilter(this);
    connect(beDatabase, &QLineEdit::textChanged, this, &TNewDatabase_frm::UpdateOkButton);
    connect(ePassword, &QLineEdit::textChanged, this, &TNewDatabase_frm::UpdateOkButton);
    connect(eConfirmation, &QLineEdit::textChanged, this, &TNewDatabase_frm::UpdateOkButton);
    connect(bBrowse, &QAction::triggered, this, &TNewDatabase_frm::beDatabaseBrowseClick);
    connect(bOk, &QPushButton::clicked, this, &TNewDatabase_frm::bOkClick);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbLanguage, &QComboBox::currentIndexChanged, this, &TNewDatabase_frm::cbLanguageChange);
}

void TNewDatabase_frm::AssignTexts()
{
    setWindowTitle(GetLangText(40));
    lDatabase->setText(GetLangText(78) + QLatin1Char(':'));
    lPassword->setText(GetLangText(79) + QLatin1Char(':'));
    lConfirmation->setText(GetLangText(80) + QLatin1Char(':'));
    bOk->setText(GetLangText(1));
    bCancel->setText(GetLangText(2));
    TranslateBrowseButton(bBrowse);
}

void TNewDatabase_frm::UpdateOkButton()
{
    // Only blankness is tested here, after trimming, so a password of spaces keeps OK disabled;
    // whether the two passwords match is left to bOkClick.
    bOk->setEnabled(!beDatabase->text().trimmed().isEmpty() && !ePassword->text().trimmed().isEmpty() &&
                    !eConfirmation->text().trimmed().isEmpty());
}

bool TNewDatabase_frm::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed: the base filter's result is returned, so the field still handles
    // its own focus-out.
    if (watched == beDatabase && event->type() == QEvent::FocusOut)
        beDatabaseExit();
    return QDialog::eventFilter(watched, event);
}

void TNewDatabase_frm::beDatabaseExit()
{
    const QString completed = CompleteDatabaseFileName(beDatabase->text());
    // The text is set only when completion changes it, so leaving an already complete field emits
    // no textChanged.
    if (completed != beDatabase->text())
        beDatabase->setText(completed);
    UpdateOkButton();
    // A single quote only brings a warning; the text stays, and OK is not blocked by it.
    if (beDatabase->text().contains(QLatin1Char('\'')))
        ShowWarning(GetLangText(131));
}

void TNewDatabase_frm::beDatabaseBrowseClick()
{
    const QString chosen = Messages().chooseSaveFile(GetLangText(97), GetDatabaseFolder(),
                                                     GetLangText(544) + QStringLiteral(" (*.fdb)"));
    // A cancelled file chooser returns an empty path and leaves the field as it was. An existing
    // file is refused with a message and never put into the field.
    if (chosen.isEmpty())
        return;
    if (QFileInfo::exists(chosen)) {
        ShowInfo(GetLangText(81));
        return;
    }
    beDatabase->setText(chosen);
    ePassword->setFocus();
}

void TNewDatabase_frm::bOkClick()
{
    // The enabled state is recomputed first, so a direct call with a blank field returns without
    // any message.
    UpdateOkButton();
    if (!bOk->isEnabled())
        return;
    // Enter in the path field submits without leaving it, so the name may not be completed yet.
    beDatabase->setText(CompleteDatabaseFileName(beDatabase->text()));
    const QString path = beDatabase->text();
    // Each failed check shows its message, moves the focus to the field that needs changing and
    // returns with the dialog still open.
    if (!IsValidNewDatabaseLocation(path)) {
        ShowInfo(GetLangText(129));
        beDatabase->setFocus();
        return;
    }
    if (ePassword->text() != eConfirmation->text()) {
        ShowInfo(GetLangText(82));
        ePassword->setFocus();
        ePassword->selectAll();
        return;
    }
    // A typed name is tested as well as a browsed one: creating never replaces a file.
    if (QFileInfo::exists(path)) {
        ShowInfo(GetLangText(81));
        beDatabase->setFocus();
        return;
    }
    // A folder we cannot write into is refused while the open database still works.
    if (!QFileInfo(QFileInfo(path).absolutePath()).isWritable()) {
        ShowInfo(GetLangText(321) + QLatin1Char('\n') + QDir::toNativeSeparators(path) +
                 QStringLiteral("\n\n") + GetLangText(322));
        beDatabase->setFocus();
        return;
    }
    // The database being left sends its changes first.
    Session::SyncBeforeLeaving();
    // Open runs only when Create succeeds. If either call fails, the method returns with the
    // dialog open and the path not recorded as known.
    const bool created = Session::Create(path, ePassword->text()) && Session::Open(path, ePassword->text());
    if (!created)
        return;
    AddKnownDatabase(path);
    accept();
}

void TNewDatabase_frm::cbLanguageChange()
{
    // When the choice cannot be stored, the texts keep their current language.
    if (!StoreSelectedLanguage(cbLanguage))
        return;
    AssignTexts();
}
