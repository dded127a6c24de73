#include "CommonWidget/CRefreshButton.h"

#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

#include <QLabel>
#include <QPainter>

namespace look = kelto::widgets::look;
using Pointer = look::PointerCycle;

CRefreshButton::CRefreshButton(QWidget *parent)
    : QWidget(parent)
    , m_pointer(this, Pointer::ClickOn::Release, Pointer::AfterRelease::Normal)
    , m_iconLabel(new QLabel(this))
    , m_textLabel(new QLabel(this))
{
    setFixedHeight(m_height);
    m_iconLabel->setGeometry(m_layout.iconRect());
    m_iconLabel->setStyleSheet(look::labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/CRefreshButton_icon_4x.png"));
    const QString text = look::text(KeltoLumra_RefreshBtn_Btn_Refresh);
    m_textLabel->setText(text);
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setStyleSheet(look::labelTextSheet(16, QStringLiteral("rgba(255, 255, 255, 0.8)")));
    const int t = look::textBoundingWidth(text, 16);
    setFixedWidth(m_layout.width(t));
    m_textLabel->setGeometry(m_layout.textRect(width(), t));
    look::installPointerRule(this);
}

bool CRefreshButton::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (m_pointer.handle(watched, event))
        emit signalClicked();
    return result;
}

void CRefreshButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::beginButtonPaint(this, painter);
    static const QColor fills[3] = {look::white(51), look::white(76), QColor(look::kAccent)};
    look::fillShape(painter, look::chamferedHexagon(rect(), m_chamfer), fills[m_pointer.state()]);
}
