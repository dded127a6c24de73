/*
 * Shows a fixed picture with a centred, wrapping message below it, both set up once in the
 * constructor.
 */
#include "DevicePage/CDeviceEmptyWidget.h"

#include "DevicePage/DevicePageText.h"
#include "common/CDpiPixmapWidget.h"

#include <QLabel>

CDeviceEmptyWidget::CDeviceEmptyWidget(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(417, 296);
    auto *picture = new kelto::widgets::CDpiPixmapWidget(this);
    picture->setGeometry(0, 0, 417, 228);
    picture->setImage("://resource/image/DevicePage/CDeviceEmptyWidget_image_4x.png", QSize(417, 228));
    textLabel = new QLabel(this);
    // The picture ends at 228 and a gap of 14 follows, so the text starts at 242; 242 + 54 = 296
    // fills the widget's height.
    textLabel->setGeometry(0, 242, 417, 54);
    textLabel->setAlignment(Qt::AlignCenter);
    textLabel->setWordWrap(true);
    textLabel->setStyleSheet(kelto::devicepage::labelSheet(18, 440, "rgba(255, 255, 255, 0.6)"));
    kelto::devicepage::setPlainText(textLabel, text);
}

QString CDeviceEmptyWidget::text() const
{
    return textLabel->text();
}
