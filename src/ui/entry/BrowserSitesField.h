#pragma once

#include <QWidget>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The entry editor's list of the sites whose browser question was answered for good ("browser-site:"
// lines of the notes), with Revoke: the site's line leaves the notes, and the browser asks again
// next time. The lines stay in the notes box, where they can be edited by hand as well; the list
// follows the box. The field and its caption show only while there is a site.
class TBrowserSitesField : public QWidget
{
    Q_OBJECT
public:
    TBrowserSitesField(QPlainTextEdit* notes, QLabel* caption, QWidget* parent = nullptr);

    void TranslateForm();
    void bRevokeSiteClick();

    QListWidget* lbBrowserSites = nullptr;
    QPushButton* bRevokeSite = nullptr;

private:
    void refresh();

    QPlainTextEdit* m_notes;
    QLabel* m_caption;
};
