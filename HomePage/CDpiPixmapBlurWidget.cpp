/*
 * Holds an image and, on each paint, fades a copy of it towards the bottom before drawing it over
 * the widget.
 */
#include "HomePage/CDpiPixmapBlurWidget.h"

#include <QLinearGradient>
#include <QPainter>

namespace kelto::widgets {

CDpiPixmapBlurWidget::CDpiPixmapBlurWidget(QWidget *parent)
    : QWidget(parent)
{
}

void CDpiPixmapBlurWidget::setImage(const QString &path, const QSize &size)
{
    m_pixmap.load(path, size);
    update();
}

void CDpiPixmapBlurWidget::paintEvent(QPaintEvent *)
{
    if (m_pixmap.path.isEmpty())
        return;
    const QPixmap source = m_pixmap.pixmapForDpr(devicePixelRatioF());
    if (source.isNull())
        return;
    // A copy, so the fade does not touch the source pixmap.
    QPixmap faded = source.copy();
    faded.setDevicePixelRatio(source.devicePixelRatio());
    {
        // The inner block ends this painter before the pixmap is drawn.
        QPainter fade(&faded);
        fade.setRenderHint(QPainter::Antialiasing);
        // In the pixmap's logical coordinates, which the painter uses.
        const qreal height = faded.height() / faded.devicePixelRatio();
        // For a height of 226 the fade starts at 67.8.
        QLinearGradient gradient(0, 0.3 * height, 0, height);
        gradient.setColorAt(0, QColor(255, 255, 255, 255));
        gradient.setColorAt(1, QColor(255, 255, 255, 0));
        // DestinationIn multiplies the image by the gradient's alpha; the white itself never
        // shows.
        fade.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        fade.fillRect(QRectF(0, 0, faded.width() / faded.devicePixelRatio(), height), gradient);
    }
    QPainter painter(this);
    painter.drawPixmap(rect(), faded);
}

} // namespace kelto::widgets
