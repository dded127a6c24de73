/*
 * Shows one picture of a fixed set on a label that fills the button, chosen by type and look. The
 * constructor turns all image paths into style sheets in one flat list, and sheet() picks the
 * entry for both the pointer states and the WeChat setters. For types other than WeChat the base
 * button's filter handles the events first, and the override here then adds the cursor change.
 */
#include "CommonWidget/CIconButton.h"

#include "CommonWidget/WidgetLook.h"

#include <QEvent>
#include <QLabel>

namespace look = kelto::widgets::look;

namespace {
constexpr int kWechat = 3;
// Must equal the number of image triples in imagePaths, since sheet() relies on it to keep its
// index inside the list.
constexpr int kTypeCount = 12;
enum Look { Default = 0, Hover = 1, Clicked = 2 };

// Default, hover and clicked image of each type, in type order; the brand
// (types 0 and 6) is drawn at 2x, the others at 4x.
QStringList imagePaths()
{
    const QStringList brand{"://resource/image/CommonWidget/ButtonWidget/keltoIcon_default_2x.png",
                            "://resource/image/CommonWidget/ButtonWidget/keltoIcon_hover_2x.png",
                            "://resource/image/CommonWidget/ButtonWidget/keltoIcon_clicked_2x.png"};
    QStringList paths;
    paths << brand
          << ":/resource/image/CommonWidget/ButtonWidget/weiboIcon_default_4x.png"
          << ":/resource/image/CommonWidget/ButtonWidget/weiboIcon_hover_4x.png"
          << ":/resource/image/CommonWidget/ButtonWidget/weiboIcon_clicked_4x.png"
          << ":/resource/image/CommonWidget/ButtonWidget/douyinIcon_default_4x.png"
          << ":/resource/image/CommonWidget/ButtonWidget/douyinIcon_hover_4x.png"
          << ":/resource/image/CommonWidget/ButtonWidget/douyinIcon_clicked_4x.png"
          << ":/resource/image/CommonWidget/ButtonWidget/wechatIcon_default_4x.png"
          << ":/resource/image/CommonWidget/ButtonWidget/wechatIcon_hover_4x.png"
          << ":/resource/image/CommonWidget/ButtonWidget/wechatIcon_clicked_4x.png"
          << ":/resource/image/CommonWidget/ButtonWidget/bilibiliIcon_default_4x.png"
          << ":/resource/image/CommonWidget/ButtonWidget/bilibiliIcon_hover_4x.png"
          << ":/resource/image/CommonWidget/ButtonWidget/bilibiliIcon_clicked_4x.png"
          << ":/resource/image/CommonWidget/ButtonWidget/xiaohongshuIcon_default_4x.png"
          << ":/resource/image/CommonWidget/ButtonWidget/xiaohongshuIcon_hover_4x.png"
          << ":/resource/image/CommonWidget/ButtonWidget/xiaohongshuIcon_clicked_4x.png"
          << brand
          << ":/resource/image/CommonWidget/ButtonWidget/youtubeIcon_default_4x.png"
          << ":/resource/image/CommonWidget/ButtonWidget/youtubeIcon_hover_4x.png"
          << ":/resource/image/CommonWidget/ButtonWidget/youtubeIcon_clicked_4x.png"
          << ":/resource/image/CommonWidget/ButtonWidget/discordIcon_default_4x.png"
          << ":/resource/image/CommonWidget/ButtonWidget/discordIcon_hover_4x.png"
          << ":/resource/image/CommonWidget/ButtonWidget/discordIcon_clicked_4x.png"
          << ":/resource/image/CommonWidget/ButtonWidget/insIcon_default_4x.png"
          << ":/resource/image/CommonWidget/ButtonWidget/insIcon_hover_4x.png"
          << ":/resource/image/CommonWidget/ButtonWidget/insIcon_clicked_4x.png"
          << ":/resource/image/CommonWidget/ButtonWidget/fbIcon_default_4x.png"
          << ":/resource/image/CommonWidget/ButtonWidget/fbIcon_hover_4x.png"
          << ":/resource/image/CommonWidget/ButtonWidget/fbIcon_clicked_4x.png"
          << ":/resource/image/CommonWidget/ButtonWidget/xIcon_default_4x.png"
          << ":/resource/image/CommonWidget/ButtonWidget/xIcon_hover_4x.png"
          << ":/resource/image/CommonWidget/ButtonWidget/xIcon_clicked_4x.png";
    return paths;
}
} // namespace

CIconButton::CIconButton(int iconType, const QSize &size, QWidget *parent)
    : PointerButton(ClickOn::Press, AfterRelease::Normal, parent)
    , m_type(iconType)
    , m_label(new QLabel(this))
{
    // The state number is used directly as the look index, so the pointer states must keep the
    // order default, hover, clicked. The sheets are read when the function runs, so it must not be
    // called before the loop below has filled the list.
    pointer().setShow([this](int state) { m_label->setStyleSheet(sheet(m_type, state)); });
    for (const QString &path : imagePaths())
        m_sheets << look::labelImageSheet(path);
    setFixedSize(size);
    m_label->setGeometry(rect());
    // Sets the first look directly, as no pointer event has chosen one yet.
    m_label->setStyleSheet(sheet(m_type, Default));
}

// Type 7 with Hover gives 3 * 7 + 1 = 22, the YouTube hover image. The range check comes first
// because at() must not be given an index outside the list; an empty sheet leaves the label
// without a picture.
QString CIconButton::sheet(int type, int lookIndex) const
{
    if (type < 0 || type >= kTypeCount)
        return QString();
    return m_sheets.at(3 * type + lookIndex);
}

// This setter and the two below use the WeChat entries whatever m_type is, so on a button of
// another type they would show the WeChat picture.
void CIconButton::setWechatDefaultStyle()
{
    m_label->setStyleSheet(sheet(kWechat, Default));
}

void CIconButton::setWechatHoverStyle()
{
    m_label->setStyleSheet(sheet(kWechat, Hover));
}

void CIconButton::setWechatClickedStyle()
{
    m_label->setStyleSheet(sheet(kWechat, Clicked));
}

bool CIconButton::eventFilter(QObject *watched, QEvent *event)
{
    // WeChat's look is its owner's.
    if (m_type == kWechat)
        return QWidget::eventFilter(watched, event);
    // The base filter runs first and its result is what is returned; the cursor change never
    // consumes the event.
    const bool result = PointerButton::eventFilter(watched, event);
    if (watched != this)
        return result;
    const look::PointerEvent kind = look::pointerEvent(event);
    if (kind == look::PointerEvent::HoverEnter)
        setCursor(Qt::PointingHandCursor);
    else if (kind == look::PointerEvent::HoverLeave)
        setCursor(Qt::ArrowCursor);
    return result;
}
