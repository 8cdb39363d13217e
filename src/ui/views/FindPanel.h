#pragma once

#include <QLineEdit>

// The find panel above the rows of a list: the rows are filtered as the user types. Esc empties it;
// the Down key goes on to the rows.
class FindPanel : public QLineEdit
{
    Q_OBJECT
public:
    explicit FindPanel(QWidget* parent = nullptr);
    void TranslateForm();

Q_SIGNALS:
    void leaveDown();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
