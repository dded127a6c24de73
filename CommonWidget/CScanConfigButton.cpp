#include "CommonWidget/CScanConfigButton.h"

#include "CommonWidget/WidgetLook.h"
#include "common/CDpiPixmapWidget.h"
#include "core/TranslationKeys.h"

#include <QPainter>

namespace look = kelto::widgets::look;
using Pointer = look::PointerCycle;

CScanConfigButton::CScanConfigButton(QWidget *parent)
    : QWidget(parent)
    , m_pointer(this, Pointer::ClickOn::Press, Pointer::AfterRelease::Keep)
    , m_icon(new kelto::widgets::CDpiPixmapWidget(this))
{
    m_icon->setGeometry(m_layout.iconRect());
    m_icon->setImage(QStringLiteral("://resource/image/GamePage/GameContentWidget/icon_scanConfig_4x.png"),
                     QSize(m_layout.iconSize, m_layout.iconSize));
    m_textWidth = look::textBoundingWidth(look::text(KeltoLumra_ScanConfigBtn_Btn_ScanConfig), m_fontSize);
    setFixedSize(m_layout.width(m_textWidth), m_height);
    look::installPointerRule(this);
}

bool CScanConfigButton::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (m_pointer.handle(watched, event))
        emit signalClicked();
    return result;
}

void CScanConfigButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::beginButtonPaint(this, painter);
    static const QColor fills[3] = {look::white(38), look::white(76), QColor(look::kAccent)};
    look::fillShape(painter, look::chamferedHexagon(rect(), m_chamfer), fills[m_pointer.state()]);
    look::drawCentredText(painter, m_layout.textRect(width(), m_textWidth),
                          look::text(KeltoLumra_ScanConfigBtn_Btn_ScanConfig), look::white(), m_fontSize);
}
