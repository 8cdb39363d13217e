#pragma once

#include <QObject>
#include <memory>

class BrowserHost;
class BrowserListener;
class BrowserRecords;
class TBrowserPrompts;
class TMainFormQV_frm;

// The browser integration of the main window: listens for trelvani-proxy while "BrowserIntegration"
// (section "Options") is 1, answers through the open database and the window's questions, and tells the
// browsers when the database locks and unlocks.
class TBrowserIntegration : public QObject
{
    Q_OBJECT
public:
    explicit TBrowserIntegration(TMainFormQV_frm* window);
    ~TBrowserIntegration() override;

    // Starts or stops listening as the setting says now.
    void ApplySettings();
    void DatabaseLocked(bool locked);
    bool Listening() const;

private:
    TMainFormQV_frm* m_window;
    std::unique_ptr<BrowserRecords> m_records;
    std::unique_ptr<TBrowserPrompts> m_prompts;
    std::unique_ptr<BrowserHost> m_host;
    BrowserListener* m_listener = nullptr;
};

extern const char* const kBrowserIntegrationSetting;
extern const char* const kBrowserUnlockRequestSetting;
