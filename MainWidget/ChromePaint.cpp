/*
 * Paints a bar's style sheet and then its picture, which is scaled on each call to the target's
 * size in device pixels.
 */
#include "MainWidget/ChromePaint.h"

#include "CommonWidget/PaintUtils.h"
#include "CommonWidget/WidgetLook.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace kelto::mainwidget {

void paintBarBackground(QWidget *bar, QPainter &painter, const QPixmap &background, const QRect &target,
                        bool topLeft, bool topRight, bool bottomLeft, bool bottomRight)
{
    kelto::widgets::look::paintStyleSheet(bar, painter);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    if (background.isNull())
        return;
    // A target of 1294 x 47 at ratio 2 needs 2588 x 94 pixels; setting the ratio on the result
    // makes it cover 1294 x 47 logical pixels again.
    const qreal dpr = bar->devicePixelRatioF();
    QPixmap scaled = background.scaled(target.size() * dpr, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(dpr);
    kelto::widgets::drawRoundedPixmap(&painter, target, scaled, 4, topLeft, topRight, bottomLeft, bottomRight);
}

} // namespace kelto::mainwidget
