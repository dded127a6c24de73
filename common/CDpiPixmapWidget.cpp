/*
 * Remembers an image request through a helper and leaves decoding to the paint event, which asks
 * for the picture at the widget's device pixel ratio.
 */
#include "common/CDpiPixmapWidget.h"

#include <QPainter>

namespace kelto::widgets {

CDpiPixmapWidget::CDpiPixmapWidget(QWidget *parent)
    : QWidget(parent)
{
}

void CDpiPixmapWidget::setImage(const QString &path, const QSize &size)
{
    m_pixmap.load(path, size);
    update();
}

void CDpiPixmapWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPixmap pixmap = m_pixmap.pixmapForDpr(devicePixelRatioF());
    if (!pixmap.isNull())
        painter.drawPixmap(rect(), pixmap);
}

} // namespace kelto::widgets
