/*
 * Turns a text into a QR code picture and paints it. A change of text, colours or size runs
 * render(), which rebuilds the picture from the current state, and then update(); painting just
 * fills the background and draws the stored pixmap. A null pixmap stands for nothing to encode or
 * a failed encoding.
 */
#include "common/CQRCodeWidget.h"

#include <QPainter>
#include <QResizeEvent>

#include <qrcodegen.hpp>

#include <algorithm>
#include <cmath>
#include <exception>

namespace kelto::widgets {

CQRCodeWidget::CQRCodeWidget(const QSize &size, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(size);
}

void CQRCodeWidget::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    render();
    update();
}

QString CQRCodeWidget::text() const
{
    return m_text;
}

void CQRCodeWidget::setInverted(bool inverted)
{
    if (inverted == m_inverted)
        return;
    m_inverted = inverted;
    render();
    update();
}

bool CQRCodeWidget::isInverted() const
{
    return m_inverted;
}

void CQRCodeWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    render();
    update();
}

void CQRCodeWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The fill has the colour of the light modules, so a strip left over when render() truncates
    // the pixel size blends in.
    painter.fillRect(rect(), m_inverted ? Qt::black : Qt::white);
    if (!m_pixmap.isNull())
        painter.drawPixmap(0, 0, m_pixmap);
}

void CQRCodeWidget::render()
{
    // Cleared first, so that an early return leaves the plain background and not the code of the
    // previous text.
    m_image = QImage();
    m_pixmap = QPixmap();
    if (m_text.isEmpty() || width() < 1 || height() < 1)
        return;

    try {
        const QByteArray utf8 = m_text.toUtf8();
        const qrcodegen::QrCode code =
            qrcodegen::QrCode::encodeText(utf8.constData(), qrcodegen::QrCode::Ecc::MEDIUM);
        const int n = code.getSize();

        const qreal ratio = devicePixelRatioF();
        const int w = static_cast<int>(width() * ratio);
        const int h = static_cast<int>(height() * ratio);
        // Pixels per module, often fractional: 150 pixels over 21 modules give about 7.14, so
        // module 0 fills columns 0 to 7 and module 1 columns 7 to 14.
        const double sx = double(w) / n;
        const double sy = double(h) / n;

        const QRgb dark = m_inverted ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        const QRgb light = m_inverted ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        QImage image(w, h, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(light);

        // Module edges fall on floor/ceil of fractional multiples, so
        // neighbours may share one pixel row or column; the later one wins.
        for (int y = 0; y < n; ++y) {
            const int y0 = static_cast<int>(std::floor(y * sy));
            const int y1 = std::min(static_cast<int>(std::ceil((y + 1) * sy)), h);
            for (int x = 0; x < n; ++x) {
                const QRgb colour = code.getModule(x, y) ? dark : light;
                const int x0 = static_cast<int>(std::floor(x * sx));
                // The clamp keeps the last module inside the row if rounding lifts the product
                // just above w; std::fill checks no bounds.
                const int x1 = std::min(static_cast<int>(std::ceil((x + 1) * sx)), w);
                for (int py = y0; py < y1; ++py) {
                    QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(py));
                    std::fill(line + x0, line + x1, colour);
                }
            }
        }

        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(ratio);
        m_image = image;
        m_pixmap = pixmap;
    } catch (const std::exception &) {
        // encodeText throws when the text fits no QR version.
        m_image = QImage();
        m_pixmap = QPixmap();
    }
}

} // namespace kelto::widgets
