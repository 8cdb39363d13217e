/*
 * Puts the browser integration's questions in modal dialogs that run through RunModal. Ask builds
 * a two-button question whose No button is both the default and the Escape answer, so only a click
 * on the first button returns true. allowSite and allowSave phrase their texts and hand them to
 * Ask. associate asks for a name in an input dialog instead.
 */
#include "ui/dialogs/BrowserPrompts.h"

#include "app/Language.h"
#include "ui/common/DialogRunner.h"

#include <QCheckBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// A question with two buttons whose object names tests look for; true only for the first one. answered
// tells whether a button was pressed at all (not so when the question was closed).
bool Ask(QWidget* parent, const QString& text, const QString& yes, const QString& no,
         QCheckBox* remember = nullptr, bool* answered = nullptr)
{
    // NoButton starts the box empty, so only the two named buttons appear.
    QMessageBox box(QMessageBox::Question, GetLangText(760), text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("BrowserQuestion"));
    QPushButton* yesButton = box.addButton(yes, QMessageBox::AcceptRole);
    yesButton->setObjectName(QStringLiteral("bAllow"));
    QPushButton* noButton = box.addButton(no, QMessageBox::RejectRole);
    noButton->setObjectName(QStringLiteral("bDeny"));
    // The safe answer is the default one.
    box.setDefaultButton(noButton);
    box.setEscapeButton(noButton);
    if (remember != nullptr)
        box.setCheckBox(remember);
    RunModal(box);
    // answered stays false unless clickedButton is one of the two added buttons.
    if (answered != nullptr)
        *answered = box.clickedButton() == yesButton || box.clickedButton() == noButton;
    return box.clickedButton() == yesButton;
}

} // namespace

QString TBrowserPrompts::associate(const QString& keyFingerprint)
{
    QInputDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("BrowserAssociate"));
    dialog.setWindowTitle(GetLangText(760));
    dialog.setLabelText(GetLangTextFmt(761, keyFingerprint));
    dialog.setOkButtonText(GetLangText(762));
    dialog.setCancelButtonText(GetLangText(764));
    dialog.setTextValue(QString());
    // A cancelled dialog and an entry of blanks both give an empty string.
    if (RunModal(dialog) != QDialog::Accepted)
        return QString();
    return dialog.textValue().trimmed();
}

IBrowserPrompts::SiteAnswer TBrowserPrompts::allowSite(const QString& host, const QStringList& titles)
{
    auto* remember = new QCheckBox(GetLangText(765));
    remember->setObjectName(QStringLiteral("cbRemember"));
    // At most the first ten titles are shown, each in quotes: the titles a and b become "a", "b".
    const QString text = GetLangTextArgs(
        763, {host, QLatin1Char('"') + titles.mid(0, 10).join(QStringLiteral("\", \"")) + QLatin1Char('"')});
    SiteAnswer answer;
    bool answered = false;
    answer.allow = Ask(m_parent, text, GetLangText(762), GetLangText(764), remember, &answered);
    // A closed question decides nothing for later.
    answer.remember = answered && remember->isChecked();
    return answer;
}

bool TBrowserPrompts::allowSave(const QString& host, const QString& userName, const QString& title,
                                bool update)
{
    // An update names the host, the title and the user; a new entry names only the host and the
    // user.
    const QString text =
        update ? GetLangTextArgs(767, {host, title, userName}) : GetLangTextArgs(766, {host, userName});
    return Ask(m_parent, text, GetLangText(768), GetLangText(764));
}
