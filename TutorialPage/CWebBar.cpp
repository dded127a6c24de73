/*
 * Gives the bar three buttons and turns each one's icon type (0, 1 or 2) into an action of the
 * bar, so that a listener deals with CloseView, InitialLink and Reload and not with icon numbers.
 * The buttons are children of the bar and live as long as it does.
 */
#include "TutorialPage/CWebBar.h"

#include "CommonWidget/CWebBarButton.h"
#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

namespace look = kelto::widgets::look;

CWebBar::CWebBar(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(1208, 44);
    setStyleSheet("CWebBar{image: url(://resource/image/TutorialPage/webBar_background_4x.png);"
                  "background-color: transparent;border: none;}");
    m_listButton = new CWebBarButton(0, look::text(KeltoLumra_WebBar_Label_TutorialList), this);
    m_listButton->move(24, 8);
    m_initLinkButton = new CWebBarButton(1, look::text(KeltoLumra_WebBar_Label_InitLink), this);
    // Placed from the list button's width, so that button must exist first; a width of 100 gives x
    // = 24 + 100 + 42 = 166.
    m_initLinkButton->move(m_listButton->x() + m_listButton->width() + 42, 8);
    m_refreshButton = new CWebBarButton(2, look::text(KeltoLumra_WebBar_Btn_Refresh), this);
    m_refreshButton->move(1200 - m_refreshButton->width(), 8);
    for (CWebBarButton *button : {m_listButton, m_initLinkButton, m_refreshButton})
        connect(button, &CWebBarButton::signalClicked, this, &CWebBar::slotOnClicked);
}

CWebBarButton *CWebBar::button(int iconType) const
{
    switch (iconType) {
    case 0:
        return m_listButton;
    case 1:
        return m_initLinkButton;
    case 2:
        return m_refreshButton;
    default:
        return nullptr;
    }
}

void CWebBar::slotOnClicked(int iconType)
{
    if (iconType == 0) {
        emit signalClicked(CloseView);
        return;
    }
    // These two are told apart by sender, not by number. Called directly, outside a signal,
    // sender() is null and nothing is emitted.
    if (sender() == m_initLinkButton)
        emit signalClicked(InitialLink);
    else if (sender() == m_refreshButton)
        emit signalClicked(Reload);
}

void CWebBar::paintEvent(QPaintEvent *)
{
    look::paintStyleSheet(this);
}
