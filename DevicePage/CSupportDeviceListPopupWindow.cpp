/*
 * Builds the whole overlay once, in the constructor: a panel with a title, a hint, one column per
 * category with its model names, and the close and OK buttons. The children get fixed pixel
 * positions inside the panel, so no layout runs later. Both buttons end in slotOnClose, which
 * tells the listeners, closes the overlay and schedules its deletion.
 */
#include "DevicePage/CSupportDeviceListPopupWindow.h"

#include "CommonWidget/CCloseButton.h"
#include "CommonWidget/COkCancelButton.h"
#include "CommonWidget/PopupOverlay.h"
#include "DevicePage/CSupportOptionItem.h"
#include "DevicePage/DevicePageText.h"
#include "core/TranslationKeys.h"

#include <QLabel>

using namespace kelto::devicepage;

CSupportDeviceListPopupWindow::CSupportDeviceListPopupWindow(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(kelto::widgets::popup::kOverlayWidth, kelto::widgets::popup::kOverlayHeight);
    QWidget *panel = kelto::widgets::popup::addPanel(
        this, "widget_supportDeviceList_popupUI",
        "://resource/image/DevicePage/CSupportDeviceListPopupWindow_popupUI_4x.png", QRect(143, 93, 1008, 609));

    auto *title = new QLabel(panel);
    title->setGeometry(0, 0, panel->width(), 51);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(labelSheet(18, 440, "rgba(255, 255, 255, 0.6)"));
    title->setText(translated(KeltoLumra_CSupportDeviceListPopupWindow_Title));
    // The title spans the panel's full width and so also lies under the close button; at the
    // bottom of the stack it can't take that button's clicks.
    title->lower();

    auto *close = new CCloseButton(panel);
    close->setGeometry(964, 14, 24, 24);
    close->raise();
    connect(close, &CCloseButton::signalClicked, this, &CSupportDeviceListPopupWindow::slotOnClose);

    auto *hint = new QLabel(panel);
    hint->setFixedHeight(18);
    hint->setStyleSheet(labelSheet(12, 400, "#00AAFF"));
    hint->setText(translated(KeltoLumra_CSupportDeviceListPopupWindow_NewTipText));
    // The translated text sets the width, and the right edge stays at 966. A text 200 px wide
    // starts at 766, and the badge goes to 723, which leaves 12 px between them.
    hint->adjustSize();
    hint->setFixedHeight(18);
    hint->move(966 - hint->width(), 78);
    auto *newTip = new QLabel(panel);
    newTip->setGeometry(hint->x() - 31 - 12, 78, 31, 17);
    newTip->setStyleSheet("QLabel{image: url(://resource/image/DevicePage/CSupportDeviceListWidget_new_tip_4x.png);}");

    const QString nameSheet = labelSheet(16, 400, "rgba(255, 255, 255, 0.8)");
    // The same k picks heading and names. For k = 2 the heading is at x 350 and the names at x
    // 374; the second name sits at y 237.
    for (int k = 0; k < CSupportOptionItem::kCategoryCount; ++k) {
        auto *item = new CSupportOptionItem(k, panel);
        item->move(42 + 154 * k, 108);
        const QStringList names = CSupportOptionItem::modelNames(k);
        for (int i = 0; i < names.size(); ++i) {
            auto *name = new QLabel(panel);
            name->setGeometry(66 + 154 * k, 185 + 52 * i, 106, 36);
            name->setAlignment(Qt::AlignCenter);
            name->setStyleSheet(nameSheet);
            name->setText(names.at(i));
        }
    }

    auto *ok = new COkCancelButton(0, QSize(112, 36), panel);
    ok->setGeometry(448, 549, 112, 36);
    connect(ok, &COkCancelButton::signalClicked, this, &CSupportDeviceListPopupWindow::slotOnOk);
}

// The sender is a button inside this widget, so deletion waits for the event loop and the button's
// handler can return first.
void CSupportDeviceListPopupWindow::slotOnClose()
{
    emit signalClose();
    close();
    deleteLater();
}

// Listeners get signalOK first and then signalClose as well.
void CSupportDeviceListPopupWindow::slotOnOk()
{
    emit signalOK();
    slotOnClose();
}

void CSupportDeviceListPopupWindow::paintEvent(QPaintEvent *)
{
    kelto::widgets::popup::paintOverlay(this);
}
