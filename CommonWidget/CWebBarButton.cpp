/*
 * Shows an icon and a text whose style sheets change together with the pointer state. The
 * constructor builds all sheets once and hands showLook to the base's pointer cycle; from then on
 * a state change swaps the two label sheets. The icon sheet depends on type and state, the text
 * sheet on the state alone.
 */
#include "CommonWidget/CWebBarButton.h"

#include "CommonWidget/WidgetLook.h"

#include <QLabel>

namespace look = kelto::widgets::look;

namespace {
constexpr int kTypeCount = 3;
enum Look { Default = 0, Hover = 1, Clicked = 2 };
} // namespace

CWebBarButton::CWebBarButton(int iconType, const QString &text, QWidget *parent)
    : PointerButton(ClickOn::Release, AfterRelease::Normal, parent)
    , m_iconSheets{look::labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/tutorialListIcon_default_4x.png"),
                   look::labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/tutorialListIcon_hover_4x.png"),
                   look::labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/tutorialListIcon_clicked_4x.png"),
                   look::labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/initialLink_default_4x.png"),
                   look::labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/initialLink_hover_4x.png"),
                   look::labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/initialLink_clicked_4x.png"),
                   look::labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/refresh_default_4x.png"),
                   look::labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/refresh_hover_4x.png"),
                   look::labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/refresh_clicked_4x.png")}
    , m_textSheets{look::labelTextSheet(14, QString::fromLatin1(look::kWebBarNormal)),
                   look::labelTextSheet(14, QString::fromLatin1(look::kWhite)),
                   look::labelTextSheet(14, QString::fromLatin1(look::kAccent))}
    , m_type(iconType)
    , m_iconLabel(new QLabel(this))
    , m_textLabel(new QLabel(text, this))
{
    // The state number serves directly as a look index, so the order default, hover, clicked must
    // match the pointer states.
    pointer().setShow([this](int state) { showLook(state); });
    m_textLabel->setAlignment(Qt::AlignCenter);
    // The sheet has to be on the label before adjustSize, since it sets the font that decides the
    // measured width.
    m_textLabel->setStyleSheet(m_textSheets.at(Default));
    m_textLabel->adjustSize();
    const int w = m_textLabel->width();
    m_iconLabel->setGeometry(0, 2, 24, 24);
    showLook(Default);
    // The text starts at x = 32, after the 24 px icon and an 8 px gap: a text 56 px wide gives a
    // button of 88 by 28.
    setFixedSize(w + 32, 28);
    m_textLabel->setGeometry(32, 0, w, 28);
}

void CWebBarButton::showLook(int lookIndex)
{
    // An unknown type shows no icon.
    const bool known = m_type >= 0 && m_type < kTypeCount;
    // Type 1 with hover takes entry 3 * 1 + 1 = 4, the initialLink hover image.
    m_iconLabel->setStyleSheet(known ? m_iconSheets.at(3 * m_type + lookIndex) : QString());
    m_textLabel->setStyleSheet(m_textSheets.at(lookIndex));
}
