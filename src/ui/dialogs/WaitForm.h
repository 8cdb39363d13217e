#pragma once

#include "app/WaitSeam.h"

#include <QFrame>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <vector>

class QLabel;
class QProgressBar;

// The small always-on-top box that long operations show: an animation, the caller's line and
// "Please Wait...". It does not run anything in the background; it repaints because the callers and
// its timer let pending events run.
class TWait_frm : public QFrame
{
    Q_OBJECT
public:
    static constexpr int FrameCount = 15;

    explicit TWait_frm(QWidget* parent = nullptr);

    // Shows the box without blocking; a blank text keeps the previous line, maximum > 0 shows the bar.
    void ShowWaitForm(const QString& text, int maximum);
    void HideWaitForm();
    void SetProgress(int position);
    // The box is centred on this window when shown; without one, on the screen.
    void SetCentreWindow(QWidget* window) { m_centreWindow = window; }
    void TranslateForm();

    int AnimateProgress() const { return FAnimateProgress; }
    QLabel* WaitLabel1 = nullptr;
    QLabel* WaitLabel2 = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* imgAnimate = nullptr;
    QTimer Timer1;

public Q_SLOTS:
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void centre();
    void showFrame(int index);

    std::vector<QPixmap> ilAnimate;
    int FAnimateProgress = 0;
    QPointer<QWidget> m_centreWindow;
};

// The wait seam of the core as the window shows it.
// While the wait dialog is up, the pointer shows that the program is busy (transfers, backups);
// it is back to normal before any question comes.
class GuiWait : public IWait
{
public:
    explicit GuiWait(TWait_frm& form) : m_form(form) {}
    ~GuiWait() override;
    void show(const QString& text, int maximum) override;
    void setProgress(int position) override { m_form.SetProgress(position); }
    void hide() override;

private:
    TWait_frm& m_form;
    bool m_busyCursor = false;
};

// The fifteen frames of the animation, drawn for the given device pixel ratio.
std::vector<QPixmap> DrawWaitAnimation(qreal devicePixelRatio);
