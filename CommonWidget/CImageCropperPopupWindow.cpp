/*
 * Hosts the cropper as a child at a fixed place on the overlay. Paths to load go down to it, and
 * its close signal comes back through slotOnClose.
 */
#include "CommonWidget/CImageCropperPopupWindow.h"

#include "CommonWidget/CImageCropperWidget.h"
#include "CommonWidget/PopupOverlay.h"

namespace popup = kelto::widgets::popup;

CImageCropperPopupWindow::CImageCropperPopupWindow(int type, QRect cropRect, QWidget *parent)
    : CImageCropperPopupWindow(type, cropRect, QString(), parent)
{
}

CImageCropperPopupWindow::CImageCropperPopupWindow(int type, QRect cropRect, QString saveDir, QWidget *parent)
    : QWidget(parent)
    , m_cropper(new CImageCropperWidget(type, cropRect, std::move(saveDir), this))
{
    setFixedSize(popup::kOverlayWidth, popup::kOverlayHeight);
    m_cropper->move(377, 102);
    connect(m_cropper, &CImageCropperWidget::signalClose, this, &CImageCropperPopupWindow::slotOnClose);
}

void CImageCropperPopupWindow::loadImage(const QString &path)
{
    m_cropper->loadImage(path);
}

// Only the first result is passed on. The flag is set before emitting, so a slot that triggers
// another close cannot send a second one. Deletion is deferred because the cropper, a child of
// this window, is still emitting its own signal.
void CImageCropperPopupWindow::slotOnClose(QString path)
{
    if (m_closed)
        return;
    m_closed = true;
    emit signalClose(path);
    close();
    deleteLater();
}

void CImageCropperPopupWindow::paintEvent(QPaintEvent *)
{
    popup::paintOverlay(this);
}
