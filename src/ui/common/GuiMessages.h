#pragma once

#include "app/MessageSeam.h"

#include <QMessageBox>

class QWidget;

// The message seam as the desktop shows it: standard message boxes and file dialogs.
class GuiMessages : public IMessages
{
public:
    void show(Kind kind, const QString& text) override;
    bool question(const QString& text) override;
    QString chooseOpenFile(const QString& title, const QString& folder, const QString& filter) override;
    QString chooseSaveFile(const QString& title, const QString& folder, const QString& filter) override;

private:
    // safeAnswer: the button that Enter and Escape press (none given: the box's own choice).
    static QMessageBox::StandardButton run(QMessageBox::Icon icon, const QString& text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton safeAnswer = QMessageBox::NoButton);
};
