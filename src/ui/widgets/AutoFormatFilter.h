#pragma once

#include <QObject>

class QLineEdit;

// Typing into a line edit through the AutoFormat rule: a letter typed at the start or after a
// separator becomes upper case while "UseAutoFormat" is on.
class AutoFormatFilter : public QObject
{
    Q_OBJECT
public:
    // Installs one filter on each edit; the filter belongs to the first edit's owner.
    static void Install(std::initializer_list<QLineEdit*> edits);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
