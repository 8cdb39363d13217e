#pragma once

#include <QWidget>
#include <map>

class QCheckBox;

// The "Browser" page of the options: whether the window serves the browser extension, whether a
// request while locked brings the logon forward, and for which browsers the set-up file is written.
class TBrowserOptionsPage : public QWidget
{
    Q_OBJECT
public:
    explicit TBrowserOptionsPage(QWidget* parent = nullptr);

    void TranslateForm();
    void LoadSettings();
    // Stores the settings and writes or removes the browsers' set-up files; false (with the message
    // shown) when a file could not be written.
    bool SaveSettings();

    QCheckBox* cbBrowserIntegration = nullptr;
    QCheckBox* cbBrowserUnlockRequest = nullptr;
    std::map<int, QCheckBox*> cbBrowsers;

private:
    class QGroupBox* m_browsersBox = nullptr;
};
