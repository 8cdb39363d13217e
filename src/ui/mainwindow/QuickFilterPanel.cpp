/*
 * Builds a fixed-width column of buttons from the static Filters list and emits filterClicked with
 * the pressed button's caption and tag. Object names come from a separate array read in the same
 * order, so it and Filters must keep the same length and order. TranslateForm gives screen readers
 * a name for the column and for each button. "#" gets its own text, and letter buttons get their
 * letters upper-cased and joined, so "ab" gives "A, B".
 */
#include "ui/mainwindow/QuickFilterPanel.h"

#include "app/Language.h"

#include <QToolButton>
#include <QVBoxLayout>

const QList<TQuickFilterPanel::Filter>& TQuickFilterPanel::Filters()
{
    // A function-local static is built on the first call, and the returned reference stays valid
    // for the whole run.
    static const QList<Filter> filters{
        {QStringLiteral("ab"), 0}, {QStringLiteral("cd"), 0}, {QStringLiteral("ef"), 0},
        {QStringLiteral("gh"), 0}, {QStringLiteral("ij"), 0}, {QStringLiteral("kl"), 0},
        {QStringLiteral("mn"), 0}, {QStringLiteral("op"), 0}, {QStringLiteral("qr"), 0},
        {QStringLiteral("st"), 0}, {QStringLiteral("uv"), 0}, {QStringLiteral("wx"), 0},
        {QStringLiteral("yz"), 0}, {QStringLiteral("#"), 2}};
    return filters;
}

TQuickFilterPanel::TQuickFilterPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("QuickFilterPanel"));
    setFixedWidth(31);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 0, 2, 0);
    layout->setSpacing(1);
    static const char* const names[] = {"qfA", "qfB", "qfC", "qfD", "qfE", "qfF", "qfG",
                                        "qfH", "qfI", "qfJ", "qfK", "qfL", "qfM", "qfNum"};
    // i walks the names array in step with Filters, 14 entries each.
    int i = 0;
    for (const Filter& filter : Filters()) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(names[i++]));
        button->setText(filter.caption);
        button->setProperty("tag", filter.tag);
        button->setAutoRaise(true);
        button->setFixedSize(28, 20);
        // Reachable by Tab and F6, as every command is for people who work without a mouse.
        button->setFocusPolicy(Qt::TabFocus);
        connect(button, &QToolButton::clicked, this,
                [this, filter] { Q_EMIT filterClicked(filter.caption, filter.tag); });
        layout->addWidget(button);
        m_buttons << button;
    }
    layout->addStretch(1);
}

void TQuickFilterPanel::TranslateForm()
{
    setAccessibleName(GetLangText(906));
    for (QToolButton* button : m_buttons) {
        const QString caption = button->text();
        // The digit button is recognised by its caption, not its tag.
        if (caption == QLatin1String("#")) {
            button->setAccessibleName(GetLangText(908));
            continue;
        }
        QStringList letters;
        for (QChar letter : caption)
            letters << QString(letter.toUpper());
        button->setAccessibleName(GetLangTextFmt(907, letters.join(QStringLiteral(", "))));
    }
}
