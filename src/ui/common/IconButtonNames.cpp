/*
 * Gives buttons without a caption an accessible name taken from their tooltip, through one
 * application-wide event filter installed once. A dynamic property marks names set here, so a
 * later tooltip change refreshes them, while names set elsewhere stay untouched.
 */
#include "ui/common/IconButtonNames.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QRegularExpression>

namespace {

const char* const kNamedByTooltip = "trelvaniNamedByTooltip";

class IconButtonNamer : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Polish reaches buttons as they are first prepared for showing, and ToolTipChange keeps
        // the name in step with a new hint; returning false lets every event through.
        if (event->type() == QEvent::ToolTipChange || event->type() == QEvent::Polish) {
            if (auto* button = qobject_cast<QAbstractButton*>(watched))
                name(button);
        }
        return false;
    }

private:
    static void name(QAbstractButton* button)
    {
        if (!button->text().trimmed().isEmpty())
            return;
        const bool ours = button->property(kNamedByTooltip).toBool();
        if (!button->accessibleName().isEmpty() && !ours)
            return;
        // The shortcut that a hint names in brackets is read out by the screen reader anyway.
        static const QRegularExpression shortcut(QStringLiteral("\\s*\\([^)]*\\)\\s*$"));
        QString tip = button->toolTip();
        // Tags are removed before the trailing bracket: "<b>Copy</b> (Ctrl+C)" becomes "Copy".
        tip.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        const QString name = tip.remove(shortcut).trimmed();
        if (name.isEmpty())
            return;
        button->setAccessibleName(name);
        button->setProperty(kNamedByTooltip, true);
    }
};

} // namespace

void InstallIconButtonNames()
{
    static IconButtonNamer* namer = nullptr;
    // The static pointer makes repeated calls install only one filter; without a QApplication
    // nothing is installed.
    if (namer || !qApp)
        return;
    namer = new IconButtonNamer(qApp);
    qApp->installEventFilter(namer);
}
