/*
 * Paints the account picture in two places, a small title-bar figure and a popup card, with one
 * shared helper that cuts it to a circle. The small widget fetches its data itself: on the update
 * signal it looks at the stored token and, if there is one, reads the picture file, so both must
 * be stored before the signal is sent. The card is passive: its owner pushes in name, date and
 * picture, and it reports presses by number. Both keep the decoded picture and scale it at paint
 * time, for the screen ratio then in force.
 */
#include "MainWidget/CAvatarWidgets.h"

#include "CommonWidget/CCommonButtonWidgetB.h"
#include "CommonWidget/WidgetLook.h"
#include "common/PictureCache.h"
#include "core/CommonUtils.h"
#include "core/ConfigManager.h"
#include "core/SettingsNames.h"
#include "core/SignalRelay.h"
#include "core/TranslationKeys.h"
#include "platform/AppPaths.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace look = kelto::widgets::look;

namespace {
const char kDefaultAvatar[] = ":/resource/image/HomePage/UserWidget/notLoggedInAvatar_4x.png";
const char kLoggedInSheet[] =
    "CSmallAvatarWidget{image: url(:/resource/image/HomePage/UserWidget/userWidget_userAvatar_background2_4x.png);"
    "background-color: transparent;border: none;}";
const char kLoggedOutSheet[] = "CSmallAvatarWidget{background-color: transparent;border: none;}";
const char kRingColour[] = "#FF5900";

void setSmoothHints(QPainter &painter)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
}

QString storedToken()
{
    return ConfigManager::instance()->value(kelto::settings::kUserInfo, kelto::settings::user::kTokenKey, QString()).toString();
}
} // namespace

namespace kelto::mainwidget {

QString avatarFilePath()
{
    return kelto::platform::applicationDirPath() + QLatin1Char('/') + kelto::settings::user::kAvatarRelativePath;
}

QPixmap circularPixmap(const QPixmap &source, int size, qreal dpr)
{
    // The buffer is counted in device pixels, the drawing in logical ones: size 32 at ratio 1.5
    // makes a 48 x 48 buffer, and once the ratio is set the painter still works from 0 to 32.
    QPixmap circle(QSize(size, size) * dpr);
    circle.setDevicePixelRatio(dpr);
    // A new pixmap holds undefined pixels, so the corners outside the circle must be cleared.
    circle.fill(Qt::transparent);
    QPainter painter(&circle);
    setSmoothHints(painter);
    QPainterPath clip;
    clip.addEllipse(0, 0, size, size);
    painter.setClipPath(clip);
    // The aspect ratio is ignored so that the picture fills the circle whatever its shape; a
    // square source keeps its proportions.
    QPixmap scaled = source.scaled(QSize(size, size) * dpr, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(dpr);
    painter.drawPixmap(0, 0, scaled);
    return circle;
}

} // namespace kelto::mainwidget

CSmallAvatarWidget::CSmallAvatarWidget(QWidget *parent)
    : QWidget(parent)
    , m_avatar(kDefaultAvatar)
{
    setFixedSize(48, 48);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setStyleSheet(kLoggedOutSheet);
    // Until this signal first arrives the widget shows the logged-out look, even if a token is
    // stored.
    connect(SignalRelay::instance(), &SignalRelay::signalUpdateUserInfo, this,
            &CSmallAvatarWidget::slotOnUpdateUserInfo);
}

void CSmallAvatarWidget::slotOnUpdateUserInfo()
{
    if (!storedToken().isEmpty()) {
        setStyleSheet(kLoggedInSheet);
        // Dropped before loading so that a missing or unreadable file leaves a null picture, not
        // the previous account's; paintEvent then draws the style sheet alone.
        m_avatar = QPixmap();
        m_avatar.loadFromData(kelto::utils::readFileBytes(kelto::mainwidget::avatarFilePath()));
        m_loggedIn = true;
    } else {
        setStyleSheet(kLoggedOutSheet);
        m_avatar = kelto::widgets::picture(kDefaultAvatar);
        m_loggedIn = false;
    }
    update();
}

void CSmallAvatarWidget::mousePressEvent(QMouseEvent *event)
{
    emit signalClicked();
    QWidget::mousePressEvent(event);
}

void CSmallAvatarWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::paintStyleSheet(this, painter);
    setSmoothHints(painter);
    if (m_avatar.isNull())
        return;
    const qreal dpr = devicePixelRatioF();
    if (!m_loggedIn) {
        QPixmap scaled = m_avatar.scaled(QSize(48, 48) * dpr, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(dpr);
        painter.drawPixmap(rect(), scaled);
        return;
    }
    // The 32-pixel circle sits centred in the 48-pixel widget, 8 pixels from each side, and the
    // ring is drawn afterwards so that it covers the picture's edge.
    painter.drawPixmap(QRect(8, 8, 32, 32), kelto::mainwidget::circularPixmap(m_avatar, 32, dpr));
    painter.setPen(QPen(QColor(kRingColour), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRect(8, 8, 32, 32));
}

CAvatarPopupWidget::CAvatarPopupWidget(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(245, 114);
    setStyleSheet("CAvatarPopupWidget{image: url(://resource/image/MainWidget/avatarPopup_background_4x.png);}");
    m_userName = new QLabel(this);
    m_userName->setObjectName("label_CAvatarPopupWidget_userName");
    m_userName->setGeometry(82, 14, 151, 18);
    m_userName->setAlignment(Qt::AlignCenter);
    m_joinTime = new QLabel(this);
    m_joinTime->setObjectName("label_CAvatarPopupWidget_joinTime");
    m_joinTime->setGeometry(82, 48, 151, 20);
    m_joinTime->setAlignment(Qt::AlignCenter);
    m_switchButton =
        new CCommonButtonWidgetB(QSize(122, 18), look::text(KeltoLumra_AvatarPopup_Btn_SwitchAccount), this);
    // Two 122-pixel buttons at 0 and 123 fill the card's 245 pixels with a one-pixel gap.
    m_switchButton->move(0, 89);
    m_logoutButton = new CCommonButtonWidgetB(QSize(122, 18), look::text(KeltoLumra_AvatarPopup_Btn_Logout), this);
    m_logoutButton->move(123, 89);
    connect(m_switchButton, &CCommonButtonWidgetB::signalClicked, this, &CAvatarPopupWidget::slotOnClicked);
    connect(m_logoutButton, &CCommonButtonWidgetB::signalClicked, this, &CAvatarPopupWidget::slotOnClicked);
}

void CAvatarPopupWidget::setUserName(const QString &name)
{
    m_userName->setText(name);
}

void CAvatarPopupWidget::setJoinTime(const QString &date)
{
    m_joinTime->setText(date + QLatin1Char(' ') + look::text(KeltoLumra_AvatarPopup_Label_JoinKeltoClub));
}

void CAvatarPopupWidget::setAvatar(const QByteArray &image)
{
    QPixmap pixmap;
    // Bytes that do not decode, or none, give a null pixmap, which clears the earlier picture.
    pixmap.loadFromData(image);
    m_avatar = pixmap;
    update();
}

void CAvatarPopupWidget::slotOnClicked()
{
    // sender() tells the two buttons apart, so the slot has to be reached through their signals.
    if (sender() == m_switchButton)
        emit signalClicked(0);
    else if (sender() == m_logoutButton)
        emit signalClicked(1);
}

void CAvatarPopupWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::paintStyleSheet(this, painter);
    setSmoothHints(painter);
    painter.setPen(QPen(look::white(25), 1));
    painter.drawLine(1, 81, 246, 81);
    painter.drawLine(123, 82, 123, 115);
    // The dividing lines are drawn above this test, so they show without a picture too.
    if (m_avatar.isNull())
        return;
    const QRect circle(13, 15, 55, 55);
    painter.drawPixmap(circle, kelto::mainwidget::circularPixmap(m_avatar, 55, devicePixelRatioF()));
    painter.setPen(QPen(QColor(kRingColour), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
}
