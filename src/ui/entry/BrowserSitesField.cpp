/*
 * Keeps a list of answered sites under the notes box in step with the notes text and lets the user
 * revoke one. Every change of the notes and every translation rebuilds the list through refresh,
 * which keeps the selection by host. Revoke rewrites the notes, and that edit in turn triggers
 * refresh. The field hides itself and its caption whenever no site remains.
 */
#include "ui/entry/BrowserSitesField.h"

#include "app/Language.h"
#include "integration/browser/BrowserSiteLines.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TBrowserSitesField::TBrowserSitesField(QPlainTextEdit* notes, QLabel* caption, QWidget* parent)
    : QWidget(parent), m_notes(notes), m_caption(caption)
{
    setObjectName(QStringLiteral("pBrowserSites"));
    lbBrowserSites = new QListWidget(this);
    lbBrowserSites->setObjectName(QStringLiteral("lbBrowserSites"));
    lbBrowserSites->setSelectionMode(QAbstractItemView::SingleSelection);
    bRevokeSite = new QPushButton(this);
    bRevokeSite->setObjectName(QStringLiteral("bRevokeSite"));
    bRevokeSite->setAutoDefault(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lbBrowserSites, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(bRevokeSite);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(bRevokeSite, &QPushButton::clicked, this, &TBrowserSitesField::bRevokeSiteClick);
    connect(lbBrowserSites, &QListWidget::currentRowChanged, this,
            [this](int row) { bRevokeSite->setEnabled(row >= 0); });
    connect(m_notes, &QPlainTextEdit::textChanged, this, &TBrowserSitesField::refresh);
    TranslateForm();
}

void TBrowserSitesField::TranslateForm()
{
    m_caption->setText(GetLangText(773) + QLatin1Char(':'));
    bRevokeSite->setText(GetLangText(776));
    refresh();
}

void TBrowserSitesField::refresh()
{
    // The selection is remembered by the host stored in UserRole, not by row number, because the
    // rows are rebuilt and may move.
    const QString selected = lbBrowserSites->currentItem()
                                 ? lbBrowserSites->currentItem()->data(Qt::UserRole).toString()
                                 : QString();
    lbBrowserSites->clear();
    const QString notes = m_notes->toPlainText();
    QStringList hosts;
    for (const QString& line : BrowserSiteLines::Lines(notes)) {
        // The host is everything after the first space of the line. Each host is listed once, in
        // the order of its first line, even when several lines name it.
        const QString host = line.section(QLatin1Char(' '), 1);
        if (!hosts.contains(host))
            hosts.append(host);
    }
    for (const QString& host : hosts) {
        // The last line for a host decides, as for the browser.
        const bool allowed = BrowserSiteLines::For(notes, host) == BrowserSiteLines::Decision::Allow;
        auto* item = new QListWidgetItem(GetLangTextFmt(allowed ? 774 : 775, host), lbBrowserSites);
        item->setData(Qt::UserRole, host);
        if (host == selected)
            lbBrowserSites->setCurrentItem(item);
    }
    bRevokeSite->setEnabled(lbBrowserSites->currentItem() != nullptr);
    const bool any = lbBrowserSites->count() > 0;
    setVisible(any);
    m_caption->setVisible(any);
    // A few rows at most: the list grows with them, up to four.
    lbBrowserSites->setFixedHeight(lbBrowserSites->sizeHintForRow(0) * qBound(1, lbBrowserSites->count(), 4) +
                                   2 * lbBrowserSites->frameWidth());
}

void TBrowserSitesField::bRevokeSiteClick()
{
    const QListWidgetItem* item = lbBrowserSites->currentItem();
    if (item == nullptr)
        return;
    // Through the box's own editing, so that Undo brings the line back.
    const QString notes =
        BrowserSiteLines::Remove(m_notes->toPlainText(), item->data(Qt::UserRole).toString());
    QTextCursor cursor(m_notes->document());
    cursor.select(QTextCursor::Document);
    // Inserting the text emits the notes' textChanged, which rebuilds the list through refresh.
    cursor.insertText(notes);
}
