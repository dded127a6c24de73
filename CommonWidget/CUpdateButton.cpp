/*
 * Gives the chamfered base button colours chosen by type and a width fixed from its text and the
 * language at construction.
 */
#include "CommonWidget/CUpdateButton.h"

#include "CommonWidget/WidgetLook.h"
#include "core/GlobalI18n.h"

namespace look = kelto::widgets::look;
using kelto::widgets::ChamferedButton;

namespace {
constexpr int kFontSize = 16;

ChamferedButton::Look lookOf(int type)
{
    // Type 0 is the secondary look here, unlike COkCancelButton.
    return {type == 0 ? look::secondaryColours() : look::primaryColours(), kFontSize, 7,
            ChamferedButton::Shape::HexagonInner};
}
} // namespace

CUpdateButton::CUpdateButton(int type, const QString &text, QWidget *parent)
    : ChamferedButton(lookOf(type), ClickOn::Release, AfterRelease::Hover, parent, text)
    , m_type(type)
    , m_margin(GlobalI18n::instance()->language() == kelto::i18n::Chinese ? 28 : 18)
{
    // Text 60 px wide gives 60 + 56 + 4 = 120 in Chinese, otherwise 100. textRect removes the
    // margins again, leaving the text 4 px to spare.
    setFixedSize(look::textBoundingWidth(text, kFontSize) + 2 * m_margin + 4, m_height);
}

QRect CUpdateButton::textRect() const
{
    return rect().adjusted(m_margin, 0, -m_margin, 0);
}
