/*
 * Centres a translated tip on the top-level window of whichever widget is passed in.
 */
#include "SettingsPage/FailureTip.h"

#include "CommonWidget/CTipPopup.h"
#include "CommonWidget/WidgetLook.h"

#include <QTimer>
#include <QWidget>

namespace kelto::settingspage {

void showFailureTip(QWidget *anyWidgetOfWindow, const QString &textKey)
{
    QWidget *window = anyWidgetOfWindow->window();
    auto *tip = new CTipPopup({kelto::widgets::look::text(textKey)}, window, 1);
    tip->setObjectName(QStringLiteral("CTipPopup_settingsFailure"));
    tip->adjustSize();
    tip->move((window->width() - tip->width()) / 2, (window->height() - tip->height()) / 2);
    tip->show();
    tip->raise();
    // The tip is the timer's context object, so the call is dropped if the tip is destroyed first.
    QTimer::singleShot(kFailureTipMs, tip, &QObject::deleteLater);
}

} // namespace kelto::settingspage
