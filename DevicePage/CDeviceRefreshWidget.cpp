/*
 * Lays out a retry control in one of two shapes that share a picture, a text and a refresh button.
 * The type passed to the constructor selects the large centred panel or the one-line badge, and is
 * kept so that it can be read back. A click on the inner button is passed on as this widget's own
 * signal, so users need not know the button.
 */
#include "DevicePage/CDeviceRefreshWidget.h"

#include "CommonWidget/CRefreshButton.h"
#include "CommonWidget/WidgetLook.h"
#include "DevicePage/DevicePageText.h"
#include "common/CDpiPixmapWidget.h"
#include "core/TranslationKeys.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>

using namespace kelto::devicepage;

CDeviceRefreshWidget::CDeviceRefreshWidget(int type, QWidget *parent)
    : QWidget(parent)
    , refreshType(type)
    , errorIconSheet("QLabel{image: url(://resource/image/DevicePage/CDeviceRefreshWidget_imageErrorIcon_4x.png);}")
    , panelTextSheet(labelSheet(16, 400, "#FFFFFF"))
    , badgeTextSheet(labelSheet(12, 400, "#EF1414"))
{
    picture = new kelto::widgets::CDpiPixmapWidget(this);
    textLabel = new QLabel(this);
    textLabel->setAlignment(Qt::AlignCenter);
    button = new CRefreshButton(this);
    connect(button, &CRefreshButton::signalClicked, this, &CDeviceRefreshWidget::signalClicked);

    if (type == Panel) {
        setFixedSize(471, 454);
        picture->setGeometry(0, 0, 471, 322);
        picture->setImage("://resource/image/DevicePage/CDeviceRefreshWidget_image_4x.png", QSize(471, 322));
        textLabel->setStyleSheet(panelTextSheet);
        textLabel->setText(translated(KeltoLumra_DeviceRefresh_Btn_LoadDeviceList));
        textLabel->adjustSize();
        // Centred by hand once adjustSize has given the width: a text 171 wide starts at (471 -
        // 171) / 2 = 150.
        textLabel->move((471 - textLabel->width()) / 2, 366);
        button->move((471 - button->width()) / 2, 414);
    } else if (type == Badge) {
        setFixedHeight(40);
        iconLabel = new QLabel(this);
        iconLabel->setGeometry(10, 12, 16, 16);
        iconLabel->setStyleSheet(errorIconSheet);
        const QString text = translated(KeltoLumra_DeviceRefresh_Btn_LoadFullDeviceList);
        textLabel->setStyleSheet(badgeTextSheet);
        textLabel->setText(text);
        QFont font(QString::fromLatin1(kelto::widgets::look::kFontFamily));
        font.setPixelSize(12);
        // Measured first, because the background, the button position and the total width all
        // depend on the text width.
        const int tw = QFontMetrics(font).boundingRect(text).width();
        textLabel->setGeometry(32, 8, tw, 24);
        // The text starts at 32 and leaves 8 after it, hence tw + 40; for tw = 100 the background
        // is 140 wide.
        picture->setGeometry(0, 4, tw + 40, 32);
        picture->setImage("://resource/image/DevicePage/CDeviceRefreshWidget_imageErrorBackground_4x.png",
                          QSize(tw + 40, 32));
        // Keeps the background behind the icon and the text.
        picture->lower();
        // Leaves 19 between background and button: for tw = 100 the background ends at 140 and the
        // button starts at 159.
        button->move(tw + 59, 0);
        setFixedWidth(tw + button->width() + 59);
    }
}
