/*
 * Hosts one popup form over a window: the requested type decides which child is built, and the
 * pointer of the other stays null. The child's close signal ends the overlay, and deleting the
 * overlay takes the child with it.
 */
#include "SettingsPage/CTopBlurWindow.h"

#include "SettingsPage/CAppUpdateWidget.h"
#include "SettingsPage/CFeedbackWidget.h"
#include "CommonWidget/PopupOverlay.h"

CTopBlurWindow::CTopBlurWindow(int type, QWidget *parent)
    : QWidget(parent)
    , m_type(type)
{
    setFixedSize(kelto::widgets::popup::kOverlayWidth, kelto::widgets::popup::kOverlayHeight);
    if (type == Update) {
        m_updateWidget = new CAppUpdateWidget(this);
        m_updateWidget->move(369, 153);
        connect(m_updateWidget, &CAppUpdateWidget::signalClose, this, &CTopBlurWindow::slotOnClose);
    } else if (type == Feedback) {
        m_feedbackWidget = new CFeedbackWidget(this);
        m_feedbackWidget->move(307, 51);
        connect(m_feedbackWidget, &CFeedbackWidget::signalClose, this, &CTopBlurWindow::slotOnClose);
    }
}

CTopBlurWindow *CTopBlurWindow::openUpdateWindow(QWidget *window)
{
    for (CTopBlurWindow *open : window->findChildren<CTopBlurWindow *>(QString(), Qt::FindDirectChildrenOnly)) {
        // A closed overlay stays a child of the window until its deferred delete runs, so hidden
        // ones are passed over.
        if (open->type() == Update && !open->isHidden())
            return open;
    }
    return nullptr;
}

void CTopBlurWindow::setUpdateInfo(QMap<QString, SoftwareUpdateInfo> updates)
{
    if (m_updateWidget)
        m_updateWidget->setUpdateInfo(updates);
}

void CTopBlurWindow::slotOnClose()
{
    close();
    // Deferred because the signal comes from a child that is still running its own code.
    deleteLater();
}

void CTopBlurWindow::paintEvent(QPaintEvent *)
{
    kelto::widgets::popup::paintOverlay(this);
}
