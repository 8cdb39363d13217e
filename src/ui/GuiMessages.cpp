/*
 * Implements the GuiMessages seam with Qt dialogs. Every box and file dialog is parented to the
 * active window and titled with the application's display name.
 */
#include "ui/GuiMessages.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {
QWidget* owner()
{
    // activeWindow is null when no window of this application has focus; the dialogs then open
    // without a parent.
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
        // QMessageBox has no static helper without an icon, so the Plain kind builds the box and
        // runs it modally.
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
    // Any answer but Yes, including closing the box, counts as false.
    return QMessageBox::question(owner(), title(), text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString GuiMessages::chooseOpenFile(const QString& caption, const QString& folder, const QString& filter)
{
    // An empty string means the user cancelled the dialog.
    return QFileDialog::getOpenFileName(owner(), caption, folder, filter);
}

QString GuiMessages::chooseSaveFile(const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getSaveFileName(owner(), caption, folder, filter);
}
