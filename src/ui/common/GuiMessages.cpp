#include "ui/common/GuiMessages.h"

#include "app/SafeText.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>

namespace {
QWidget* owner()
{
    return QApplication::activeWindow();
}
QString title()
{
    return QApplication::applicationDisplayName();
}
} // namespace

// Messages quote titles, names and file contents: they are shown as plain text, so that markup in a
// title shows as typed instead of as a heading or red letters, and control characters show visibly.
QMessageBox::StandardButton GuiMessages::run(QMessageBox::Icon icon, const QString& text,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton safeAnswer)
{
    QMessageBox box(icon, title(), VisibleText(text, true), buttons, owner());
    box.setTextFormat(Qt::PlainText);
    // A screen reader announces the box by its title and reads its text as the description.
    box.setAccessibleName(title());
    box.setAccessibleDescription(box.text());
    if (safeAnswer != QMessageBox::NoButton) {
        box.setDefaultButton(safeAnswer);
        box.setEscapeButton(safeAnswer);
    }
    return QMessageBox::StandardButton(box.exec());
}

void GuiMessages::show(Kind kind, const QString& text)
{
    switch (kind) {
    case Kind::Plain:
        run(QMessageBox::NoIcon, text, QMessageBox::Ok);
        break;
    case Kind::Information:
        run(QMessageBox::Information, text, QMessageBox::Ok);
        break;
    case Kind::Warning:
        run(QMessageBox::Warning, text, QMessageBox::Ok);
        break;
    case Kind::Error:
        run(QMessageBox::Critical, text, QMessageBox::Ok);
        break;
    }
}

bool GuiMessages::question(const QString& text)
{
    // Every question guards something that cannot be taken back: Enter and Escape answer No.
    return run(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

QString GuiMessages::chooseOpenFile(const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(owner(), caption, folder, filter);
}

QString GuiMessages::chooseSaveFile(const QString& caption, const QString& folder, const QString& filter)
{
    // The callers decide about existing files themselves (they ask or refuse), so the dialog does
    // not ask again; a name typed without extension gets the one of a single-pattern filter.
    QFileDialog dialog(owner(), caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QRegularExpressionMatch single =
        QRegularExpression(QStringLiteral("^[^(]*\\(\\*\\.(\\w+)\\)$")).match(filter.trimmed());
    if (single.hasMatch())
        dialog.setDefaultSuffix(single.captured(1));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
