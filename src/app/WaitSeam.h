#pragma once

#include <QString>

// Long work reports what it is doing through this seam and lets pending window events run, so that
// the window keeps repainting. The window side shows the wait dialog; elsewhere it only pumps events.
class IWait
{
public:
    virtual ~IWait() = default;
    virtual void show(const QString& text, int maximum) = 0;
    virtual void setProgress(int position) = 0;
    virtual void hide() = 0;
};

void SetWaitSeam(IWait* wait);
// maximum 0 shows no progress bar.
void ShowWaitForm(const QString& text, int maximum = 0);
void SetWaitProgress(int position);
void HideWaitForm();
// Lets pending events run (repaints, the wait animation); cheap enough to call between rows.
void KeepResponsive();
