/*
 * Measures the translated text once in the constructor, fixes the button's size from it and keeps
 * the width for textRect. The icon is a child widget with its own geometry, so this class has no
 * icon painting.
 */
#include "CommonWidget/CScanConfigButton.h"

#include "CommonWidget/WidgetLook.h"
#include "common/CDpiPixmapWidget.h"
#include "core/TranslationKeys.h"

namespace look = kelto::widgets::look;

namespace {
constexpr int kFontSize = 14;
}

CScanConfigButton::CScanConfigButton(QWidget *parent)
    : ChamferedButton({{{look::white(38), look::white(76), QColor(look::kAccent)},
                        {look::white(), look::white(), look::white()}},
                       kFontSize},
                      ClickOn::Press, AfterRelease::Keep, parent)
    , m_icon(new kelto::widgets::CDpiPixmapWidget(this))
{
    m_icon->setGeometry(m_layout.iconRect());
    // The size passed is the layout's icon size, so the picture fills the rectangle set just
    // above.
    m_icon->setImage(QStringLiteral("://resource/image/GamePage/GameContentWidget/icon_scanConfig_4x.png"),
                     QSize(m_layout.iconSize, m_layout.iconSize));
    m_textWidth = look::textBoundingWidth(look::text(KeltoLumra_ScanConfigBtn_Btn_ScanConfig), kFontSize);
    setFixedSize(m_layout.width(m_textWidth), m_height);
}

QString CScanConfigButton::paintedText() const
{
    return look::text(KeltoLumra_ScanConfigBtn_Btn_ScanConfig);
}

QRect CScanConfigButton::textRect() const
{
    // Uses the width the button was sized with, so both sides of the layout rest on the same
    // measurement.
    return m_layout.textRect(width(), m_textWidth);
}
