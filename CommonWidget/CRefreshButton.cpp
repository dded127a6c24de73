#include "CommonWidget/CRefreshButton.h"

#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

#include <QLabel>

#include <algorithm>

namespace look = kelto::widgets::look;

namespace {
constexpr int kFontSize = 16;
}

CRefreshButton::CRefreshButton(QWidget *parent)
    // The text is a label, so the look paints no text.
    : ChamferedButton({{{look::white(51), look::white(76), QColor(look::kAccent)}, {}}, kFontSize},
                      ClickOn::Release, AfterRelease::Normal, parent)
    , m_iconLabel(new QLabel(this))
    , m_textLabel(new QLabel(this))
{
    setFixedHeight(m_height);
    m_iconLabel->setGeometry(m_layout.iconRect());
    m_iconLabel->setStyleSheet(look::labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/CRefreshButton_icon_4x.png"));
    const QString text = look::text(KeltoLumra_RefreshBtn_Btn_Refresh);
    m_textLabel->setText(text);
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setStyleSheet(look::labelTextSheet(kFontSize, QStringLiteral("rgba(255, 255, 255, 0.8)")));
    // The label draws the text's whole advance, side bearings included; sized
    // to the ink box alone, it would clip the first and last letters.
    const int t = std::max(look::textBoundingWidth(text, kFontSize), look::textAdvance(text, kFontSize));
    setFixedWidth(m_layout.width(t));
    m_textLabel->setGeometry(m_layout.textRect(width(), t));
}
