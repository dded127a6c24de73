/*
 * Stacks a picture, a message and a retry button at fixed heights and passes the button's click on
 * as its own signal. An event filter on the button recentres it after each resize.
 */
#include "TutorialPage/CTutorialRetryWidget.h"

#include "CommonWidget/CRetryButton.h"
#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

#include <QEvent>
#include <QLabel>

namespace look = kelto::widgets::look;

namespace {
constexpr int kWidth = 395;
constexpr int kButtonY = 297;
} // namespace

CTutorialRetryWidget::CTutorialRetryWidget(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(kWidth, 334);
    m_image = new QLabel(this);
    m_image->setObjectName("label_tutorialRetryWidget_image");
    m_image->setGeometry(0, 0, kWidth, 216);
    m_text = new QLabel(look::text(KeltoLumra_TutorialRetry_Hint_NetDisconnect), this);
    m_text->setObjectName("label_tutorialRetryWidget_text");
    m_text->setGeometry(0, 237, kWidth, 28);
    m_text->setAlignment(Qt::AlignCenter);
    m_button = new CRetryButton(this);
    // The button measures its text again when shown; follow its width.
    m_button->installEventFilter(this);
    // The filter sees later resizes only, so the width the button already has is handled here.
    centreButton();
    connect(m_button, &CRetryButton::signalClicked, this, &CTutorialRetryWidget::signalClicked);
}

void CTutorialRetryWidget::centreButton()
{
    // A button 95 wide goes to x = (395 - 95) / 2 = 150.
    m_button->move((kWidth - m_button->width()) / 2, kButtonY);
}

bool CTutorialRetryWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_button && event->type() == QEvent::Resize)
        centreButton();
    return QWidget::eventFilter(watched, event);
}

void CTutorialRetryWidget::paintEvent(QPaintEvent *)
{
    // A plain QWidget subclass does not draw its style sheet background by itself.
    look::paintStyleSheet(this);
}
