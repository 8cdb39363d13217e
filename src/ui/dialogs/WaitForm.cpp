/*
 * Draws and drives the always-on-top wait box and the busy cursor around it. DrawWaitAnimation
 * renders all frames once at construction, and the timer steps through them every 500 ms from show
 * until hide. ShowWaitForm centres the box, optionally swaps the second line for a progress bar,
 * and processes pending events so the box paints at once. hideEvent restores the first frame and
 * the plain second line. GuiWait wraps one form, setting the override cursor once per showing and
 * restoring it on hide or destruction.
 */
#include "ui/dialogs/WaitForm.h"

#include "app/Language.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QtMath>

std::vector<QPixmap> DrawWaitAnimation(qreal devicePixelRatio)
{
    // A ring of fifteen dots; the bright one moves a step per frame and leaves a fading tail.
    const int side = 32;
    std::vector<QPixmap> frames;
    for (int frame = 0; frame < TWait_frm::FrameCount; ++frame) {
        // The pixmap is sized in device pixels and tagged with the ratio, so it draws 32 logical
        // pixels wide but sharp: at ratio 1.5 it holds 48×48 pixels.
        QPixmap pixmap(qRound(side * devicePixelRatio), qRound(side * devicePixelRatio));
        pixmap.setDevicePixelRatio(devicePixelRatio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (int dot = 0; dot < TWait_frm::FrameCount; ++dot) {
            // age is how many frames ago the dot was lit. In frame 2, dot 2 has age 0, dot 0 has
            // age 2, and dot 3 has age (2 - 3 + 15) % 15 = 14.
            const int age = (frame - dot + TWait_frm::FrameCount) % TWait_frm::FrameCount;
            // Subtracting a quarter turn puts dot 0 at the top. The dots sit on a circle of radius
            // 12 around the centre (16, 16).
            const qreal angle = 2 * M_PI * dot / TWait_frm::FrameCount - M_PI / 2;
            const QPointF centre(side / 2.0 + 12 * qCos(angle), side / 2.0 + 12 * qSin(angle));
            QColor colour(0xc8, 0x56, 0x0f);
            // Alpha falls by 0.14 per frame of age, from 1.0 at age 0 to 0.30 at age 5, then stays
            // at 0.16 for the rest of the ring.
            colour.setAlphaF(age < 6 ? 1.0 - age * 0.14 : 0.16);
            painter.setBrush(colour);
            const qreal radius = age == 0 ? 3.0 : 2.4;
            painter.drawEllipse(centre, radius, radius);
        }
        frames.push_back(pixmap);
    }
    return frames;
}

TWait_frm::TWait_frm(QWidget* parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Wait_frm"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    setWindowOpacity(235.0 / 255.0);
    setFixedSize(298, 49);
    // Showing without activation keeps the keyboard focus in the window whose work is running.
    setAttribute(Qt::WA_ShowWithoutActivating);

    imgAnimate = new QLabel(this);
    imgAnimate->setFixedSize(32, 32);
    WaitLabel1 = new QLabel(this);
    WaitLabel1->setAlignment(Qt::AlignCenter);
    WaitLabel2 = new QLabel(this);
    WaitLabel2->setAlignment(Qt::AlignCenter);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setTextVisible(false);
    ProgressBar->setMaximumHeight(14);
    ProgressBar->hide();

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setVerticalSpacing(1);
    layout->addWidget(imgAnimate, 0, 0, 2, 1, Qt::AlignVCenter);
    layout->addWidget(WaitLabel1, 0, 1);
    // The bar, when shown, stands where the second line is.
    layout->addWidget(WaitLabel2, 1, 1);
    layout->addWidget(ProgressBar, 1, 1);
    layout->setColumnStretch(1, 1);

    ilAnimate = DrawWaitAnimation(qApp->devicePixelRatio());
    Timer1.setInterval(500);
    connect(&Timer1, &QTimer::timeout, this, &TWait_frm::Timer1Timer);

    WaitLabel1->clear();
    TranslateForm();
    showFrame(0);
}

void TWait_frm::TranslateForm()
{
    WaitLabel2->setText(GetLangText(57));
}

void TWait_frm::ShowWaitForm(const QString& text, int maximum)
{
    centre();
    // With a maximum of 0 or less, the bar and second line stay as they are, which after a hide
    // means the plain second line.
    if (maximum > 0) {
        ProgressBar->setMaximum(maximum);
        ProgressBar->setValue(0);
        ProgressBar->show();
        WaitLabel2->hide();
        ProgressBar->repaint();
    }
    if (!text.trimmed().isEmpty())
        WaitLabel1->setText(text);
    show();
    raise();
    repaint();
    // Painting and processing events here lets the box appear even when the caller then keeps the
    // event loop busy with its work.
    QApplication::processEvents();
}

void TWait_frm::HideWaitForm()
{
    hide();
    QApplication::processEvents();
}

void TWait_frm::SetProgress(int position)
{
    ProgressBar->setValue(position);
}

void TWait_frm::showEvent(QShowEvent* event)
{
    // Each showing restarts the counter, so the first tick paints frame 1.
    FAnimateProgress = 0;
    Timer1.start();
    QFrame::showEvent(event);
}

void TWait_frm::hideEvent(QHideEvent* event)
{
    Timer1.stop();
    showFrame(0);
    // The bar is reset to maximum 1 and value 0, so a later showing without a bar starts from a
    // clean state.
    ProgressBar->setMaximum(1);
    ProgressBar->setValue(0);
    ProgressBar->hide();
    WaitLabel2->show();
    QFrame::hideEvent(event);
}

void TWait_frm::Timer1Timer()
{
    ++FAnimateProgress;
    // The counter wraps from 14 back to 0, keeping it within the fifteen frames that showFrame
    // indexes unchecked.
    if (FAnimateProgress == FrameCount)
        FAnimateProgress = 0;
    showFrame(FAnimateProgress);
    imgAnimate->repaint();
    QApplication::processEvents();
}

void TWait_frm::showFrame(int index)
{
    imgAnimate->setPixmap(ilAnimate[size_t(index)]);
}

void TWait_frm::centre()
{
    QRect area;
    // The box centres on the chosen window only while that window is visible, otherwise on the
    // primary screen's available area. If neither gives a valid rectangle, the box stays where it
    // was.
    if (m_centreWindow && m_centreWindow->isVisible())
        area = m_centreWindow->frameGeometry();
    else if (QScreen* screen = QApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - rect().center());
}

GuiWait::~GuiWait()
{
    // Hiding on destruction makes sure a busy cursor set by show is restored.
    hide();
}

void GuiWait::show(const QString& text, int maximum)
{
    // The flag stops repeated show calls from stacking override cursors, so the single restore in
    // hide balances the single set.
    if (!m_busyCursor) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        m_busyCursor = true;
    }
    m_form.ShowWaitForm(text, maximum);
}

void GuiWait::hide()
{
    m_form.HideWaitForm();
    if (m_busyCursor) {
        m_busyCursor = false;
        QApplication::restoreOverrideCursor();
    }
}
