#include "ui/common/GuiMessages.h"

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

void GuiMessages::show(Kind kind, const QString& text)
{
    switch (kind) {
    case Kind::Plain:
        QMessageBox(QMessageBox::NoIcon, title(), text, QMessageBox::Ok, owner()).exec();
        break;
    case Kind::Information:
        QMessageBox::information(owner(), title(), text);
        break;
    case Kind::Warning:
        QMessageBox::warning(owner(), title(), text);
        break;
    case Kind::Error:
        QMessageBox::critical(owner(), title(), text);
        break;
    }
}

bool GuiMessages::question(const QString& text)
{
    return QMessageBox::question(owner(), title(), text, QMessageBox::Yes | QMessageBox::No) ==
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
