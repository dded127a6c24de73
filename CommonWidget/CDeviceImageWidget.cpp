/*
 * Decodes picture bytes into m_source, derives m_shown from it and paints that centred in the
 * image area. fit reads what decode stored, so decode has to run first. The original is kept apart
 * from the scaled copy.
 */
#include "CommonWidget/CDeviceImageWidget.h"

#include <QPainter>

CDeviceImageWidget::CDeviceImageWidget(QSize size, QRect imageRect, QByteArray image, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_imageRect(imageRect)
{
    setFixedSize(size);
    decode(image);
    fit();
}

void CDeviceImageWidget::decode(const QByteArray &image)
{
    // Cleared first, so the previous picture cannot survive empty input.
    m_source = QPixmap();
    if (!image.isEmpty())
        m_source.loadFromData(image); // format from the data; failure leaves it null
}

void CDeviceImageWidget::setImage(const QByteArray &image)
{
    decode(image);
    if (image.isEmpty())
        m_shown = QPixmap();
    fit();
    update();
}

void CDeviceImageWidget::fit()
{
    if (m_source.isNull()) {
        m_shown = QPixmap();
        return;
    }
    if (m_source.width() <= m_imageRect.width() && m_source.height() <= m_imageRect.height()) {
        m_shown = m_source;
        return;
    }
    // Reached when either side is too large: a 400 x 200 picture in a 200 x 200 area becomes 200 x
    // 100, and shownRect then places it (200 - 100) / 2 = 50 px down.
    m_shown = m_source.scaled(m_imageRect.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QRect CDeviceImageWidget::shownRect() const
{
    if (m_shown.isNull())
        return QRect();
    return QRect(m_imageRect.x() + (m_imageRect.width() - m_shown.width()) / 2,
                 m_imageRect.y() + (m_imageRect.height() - m_shown.height()) / 2, m_shown.width(), m_shown.height());
}

void CDeviceImageWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    if (!m_shown.isNull())
        painter.drawPixmap(shownRect().topLeft(), m_shown);
}
