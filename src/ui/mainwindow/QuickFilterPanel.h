#pragma once

#include <QWidget>

class QToolButton;

// The narrow column of first-letter filter buttons at the left of the lists: "ab" to "yz" and "#".
// Their captions are the same in every language.
class TQuickFilterPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TQuickFilterPanel(QWidget* parent = nullptr);

    // The button's caption and tag: 0 for two letters, 2 for the digits.
    struct Filter
    {
        QString caption;
        int tag;
    };
    static const QList<Filter>& Filters();
    QList<QToolButton*> Buttons() const { return m_buttons; }
    // The names a screen reader gives the column and each button ("Titles starting with A, B").
    void TranslateForm();

Q_SIGNALS:
    // qfAClick: one handler for every button, told apart by caption and tag.
    void filterClicked(const QString& caption, int tag);

private:
    QList<QToolButton*> m_buttons;
};
