#pragma once

#include "common/KeltoCommonExport.h"

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace kelto::widgets {

// Shows a QR code (error correction MEDIUM) of a text over the whole widget,
// without quiet zone, rendered at the device pixel size so it stays sharp.
// An empty text, or one too long for any QR version, shows a plain square.
class KELTOCOMMON_EXPORT CQRCodeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CQRCodeWidget(const QSize &size, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    // false: dark modules black on white; true: white on black.
    void setInverted(bool inverted);
    bool isInverted() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void render();

    QString m_text;
    bool m_inverted = false;
    QImage m_image;
    QPixmap m_pixmap;
};

} // namespace kelto::widgets
