#pragma once

#include "integration/browser/BrowserDatabase.h"

class QWidget;

// The browser's questions as small modal windows over the main window, shown through the dialog runner
// (so that tests answer them). Nothing is handed out or saved unless the user pressed the yes button.
class TBrowserPrompts : public IBrowserPrompts
{
public:
    explicit TBrowserPrompts(QWidget* parent) : m_parent(parent) {}

    QString associate(const QString& keyFingerprint) override;
    SiteAnswer allowSite(const QString& host, const QStringList& titles) override;
    bool allowSave(const QString& host, const QString& userName, const QString& title, bool update) override;

private:
    QWidget* m_parent;
};
