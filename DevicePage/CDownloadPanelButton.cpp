/*
 * Builds a fixed-size button from a background label and a centred text and icon pair, and turns a
 * left press into signalClicked. The labels only draw; the press is handled by the outer widget.
 */
#include "DevicePage/CDownloadPanelButton.h"

#include "CommonWidget/WidgetLook.h"
#include "DevicePage/DevicePageText.h"
#include "core/TranslationKeys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

using namespace kelto::devicepage;

CDownloadPanelButton::CDownloadPanelButton(QWidget *parent)
    : QWidget(parent)
    , textStyle(labelSheet(20, 400, "#FFFFFF"))
    , iconStyle("QLabel{image: url(:/resource/image/DevicePage/downloadPanel_icon_4x.png);}")
    , backgroundStyle("QLabel{image: url(:/resource/image/DevicePage/downloadPanel_background_4x.png);}")
{
    setFixedSize(210, 52);
    backgroundLabel = new QLabel(this);
    backgroundLabel->setGeometry(0, 0, 210, 52);
    backgroundLabel->setStyleSheet(backgroundStyle);

    auto *inner = new QWidget(this);
    // Takes the text and icon out of mouse hit testing, so a press on them still ends up in this
    // widget's mousePressEvent.
    inner->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *innerLayout = new QHBoxLayout(inner);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    innerLayout->setSpacing(0);
    textLabel = new QLabel(inner);
    textLabel->setAlignment(Qt::AlignCenter);
    textLabel->setStyleSheet(textStyle);
    textLabel->setText(translated(KeltoLumra_DownloadPanelBtn_Btn_DownloadPanel));
    iconLabel = new QLabel(inner);
    iconLabel->setFixedSize(30, 30);
    iconLabel->setStyleSheet(iconStyle);
    innerLayout->addWidget(textLabel);
    innerLayout->addWidget(iconLabel);
    // The background label is placed by geometry outside the layout, so stacking order alone
    // decides what covers what. The equal stretches below keep the pair centred for any text
    // width.
    inner->raise();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(inner);
    layout->addStretch();
}

void CDownloadPanelButton::mousePressEvent(QMouseEvent *event)
{
    // Emits on press, not on release. A directly connected slot runs before the base call below,
    // so it must not delete this button on the spot.
    if (event->button() == Qt::LeftButton)
        emit signalClicked();
    QWidget::mousePressEvent(event);
}

void CDownloadPanelButton::paintEvent(QPaintEvent *)
{
    kelto::widgets::look::paintStyleSheet(this);
}
