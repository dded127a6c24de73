/*
 * Builds a fixed-size strip of logo, title, avatar and window buttons and turns input on it into
 * signals: minimise and close are its own, while account actions and popup closing go through
 * SignalRelay. One event filter sees the hover and press events of both window buttons and swaps
 * their style sheet and icon. A left press on the bar first asks the platform to move the window;
 * if that is refused, the bar moves it by hand from press to release. The avatar popup is a child
 * of the bar's parent, so it is placed and hit-tested in the parent's coordinates.
 */
#include "MainWidget/CTitleBar.h"

#include "CommonWidget/WidgetLook.h"
#include "MainWidget/CAvatarWidgets.h"
#include "MainWidget/ChromePaint.h"
#include "common/PictureCache.h"
#include "core/CommonUtils.h"
#include "core/ConfigManager.h"
#include "core/NetworkChecker.h"
#include "core/SettingsNames.h"
#include "core/SignalRelay.h"
#include "core/TranslationKeys.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWindow>

namespace look = kelto::widgets::look;

namespace {
constexpr int kNetworkCheckIntervalMs = 5000;
// Used both to place the popup and to test press positions in slotOnClosePopup(), so the two
// cannot drift apart. It starts at y 46 and so overlaps the last two rows of the 48 pixel bar.
const QRect kAvatarPopupGeometry(995, 46, 245, 114);
const char kBackground[] = ":/resource/image/MainWidget/titleBar_background_4x.png";

QString buttonSheet(const char *background)
{
    return QStringLiteral("QToolButton{background-color: %1;icon-size: 20px;border: none;}")
        .arg(QLatin1String(background));
}

// A missing key gives an empty string, which slotOnSmallAvatarClicked() takes as "not logged in"
// when the key is the token.
QString userInfo(const QString &key)
{
    return ConfigManager::instance()->value(kelto::settings::kUserInfo, key, QString()).toString();
}
} // namespace

CTitleBar::CTitleBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("widget_titleBar");
    resize(1298, 48);

    m_logo = new QLabel(this);
    m_logo->setObjectName("label_titleBar_logo");
    m_logo->setGeometry(16, 8, 32, 32);
    m_title = new QLabel(look::text(KeltoLumra_TitleBar_Label_AppName), this);
    m_title->setObjectName("label_titleBar_title");
    m_title->setGeometry(56, 16, 150, 18);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_smallAvatar = new CSmallAvatarWidget(this);
    m_smallAvatar->move(1094, 1);
    connect(m_smallAvatar, &CSmallAvatarWidget::signalClicked, this, &CTitleBar::slotOnSmallAvatarClicked);

    // The popup hangs below the bar, so it belongs to the window.
    m_avatarPopup = new CAvatarPopupWidget(parent ? parent : this);
    m_avatarPopup->setGeometry(kAvatarPopupGeometry);
    m_avatarPopup->raise();
    m_avatarPopup->hide();
    connect(m_avatarPopup, &CAvatarPopupWidget::signalClicked, this, &CTitleBar::slotOnAvatarPopupClicked);

    m_minimizeButton = new QToolButton(this);
    m_minimizeButton->setGeometry(1184, 1, 44, 46);
    m_closeButton = new QToolButton(this);
    m_closeButton->setGeometry(1229, 1, 44, 46);
    // WA_Hover makes Qt deliver hover events to the buttons, and the filter lets the bar answer
    // them without a button subclass.
    for (QToolButton *button : {m_minimizeButton, m_closeButton}) {
        button->setAttribute(Qt::WA_Hover);
        button->installEventFilter(this);
        setButtonLook(button, ButtonLook::Normal);
    }
    connect(m_minimizeButton, &QToolButton::clicked, this, &CTitleBar::signalMinimize);
    connect(m_closeButton, &QToolButton::clicked, this, &CTitleBar::signalClose);

    connect(SignalRelay::instance(), &SignalRelay::signalClosePopup, this, &CTitleBar::slotOnClosePopup);

    m_networkWarning = new QLabel(this);
    m_networkWarning->setGeometry(958, 7, 110, 33);
    m_networkWarning->setStyleSheet(
        "QLabel{image: url(://resource/image/MainWidget/titleBar_network_error_4x.png);}");
    m_networkWarning->hide();

    m_networkChecker = new NetworkChecker(this);
    // Connected before start(), so that even a result reported at once reaches the slot.
    connect(m_networkChecker, &NetworkChecker::signalNetworkChanged, this, &CTitleBar::slotOnNetworkChanged);
    m_networkChecker->start(kNetworkCheckIntervalMs);
}

// The look picks the icon's suffix and the background colour together. Any button but the minimise
// button counts as the close button: hovering that one loads titleBar_closeBtn_icon_hover.svg over
// a 5 % white background.
void CTitleBar::setButtonLook(QToolButton *button, ButtonLook look)
{
    const char *state = "off";
    const char *background = "transparent";
    if (look == ButtonLook::Hover) {
        state = "hover";
        background = "rgba(255, 255, 255, 0.05)";
    } else if (look == ButtonLook::Pressed) {
        state = "on";
        background = "rgba(255, 255, 255, 0.2)";
    }
    const char *name = button == m_minimizeButton ? "minBtn" : "closeBtn";
    button->setStyleSheet(buttonSheet(background));
    button->setIcon(QIcon(QStringLiteral(":/resource/image/MainWidget/titleBar_%1_icon_%2.svg")
                              .arg(QLatin1String(name), QLatin1String(state))));
}

bool CTitleBar::eventFilter(QObject *watched, QEvent *event)
{
    auto *button = qobject_cast<QToolButton *>(watched);
    if (button && (button == m_minimizeButton || button == m_closeButton)) {
        switch (look::pointerEvent(event)) {
        case look::PointerEvent::HoverEnter:
            setButtonLook(button, ButtonLook::Hover);
            break;
        case look::PointerEvent::HoverLeave:
            setButtonLook(button, ButtonLook::Normal);
            break;
        case look::PointerEvent::Press:
            setButtonLook(button, ButtonLook::Pressed);
            break;
        default:
            break;
        }
    }
    // The base class returns false, so the button still handles the event itself and its clicked
    // signal still fires.
    return QWidget::eventFilter(watched, event);
}

void CTitleBar::mousePressEvent(QMouseEvent *event)
{
    QWidget *top = window();
    if (m_smallAvatar->geometry().contains(event->pos())) {
        // The avatar's press, let through for the popups: no drag.
        event->ignore();
        return;
    }
    QWindow *handle = top->windowHandle();
    // A press of another button, or one before the window has a native handle, starts no move and
    // only closes popups.
    if (event->button() == Qt::LeftButton && top->isWindow() && handle) {
        if (handle->startSystemMove()) {
            // The window manager moves the window; the press still goes on
            // to the window, which lets popups close.
            event->ignore();
            return;
        }
        m_dragging = true;
        // The offset from the window's corner to the pointer stays constant during the drag. A
        // press at global (500, 320) on a window at (400, 300) stores (100, 20); moving to (530,
        // 330) then puts the window at (430, 310).
        m_dragOffset = event->globalPos() - top->frameGeometry().topLeft();
    }
    // Kept here for the drag; popups close as they would for the window.
    emit SignalRelay::instance()->signalClosePopup(mapTo(top, event->pos()));
    event->accept();
}

void CTitleBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        window()->move(event->globalPos() - m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

void CTitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void CTitleBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Leaves two pixels free at the left and right and one at the top. Only the top corners are
    // rounded, since the bar's lower edge meets the rest of the window.
    const QRect target(rect().x() + 2, rect().top() + 1, width() - 4, height() - 1);
    // Decoded at the first paint: the window is built before it is shown.
    if (m_background.isNull())
        m_background = kelto::widgets::picture(kBackground);
    kelto::mainwidget::paintBarBackground(this, painter, m_background, target, true, true, false, false);
}

void CTitleBar::slotOnNetworkChanged(bool online)
{
    m_networkWarning->setVisible(!online);
}

void CTitleBar::slotOnSmallAvatarClicked()
{
    if (userInfo(kelto::settings::user::kTokenKey).isEmpty()) {
        emit SignalRelay::instance()->signalLoginAccount();
        return;
    }
    // A second click closes the popup. This works because slotOnClosePopup() ignores presses on
    // the avatar; otherwise the press would hide the popup and the click would open it again.
    if (!m_avatarPopup->isHidden()) {
        m_avatarPopup->hide();
        return;
    }
    // Filled at each opening, so the popup shows the account data stored at that moment.
    m_avatarPopup->setUserName(userInfo(kelto::settings::user::kNameKey));
    m_avatarPopup->setJoinTime(userInfo(kelto::settings::user::kDateKey));
    m_avatarPopup->setAvatar(kelto::utils::readFileBytes(kelto::mainwidget::avatarFilePath()));
    m_avatarPopup->raise();
    m_avatarPopup->show();
}

void CTitleBar::slotOnAvatarPopupClicked(int index)
{
    // Only 0 and 1 are actions; another index leaves the popup open.
    if (index == 0)
        emit SignalRelay::instance()->signalSwitchAccount();
    else if (index == 1)
        emit SignalRelay::instance()->signalLoggedOut();
    else
        return;
    m_avatarPopup->hide();
}

void CTitleBar::slotOnClosePopup(QPoint pos)
{
    // The position is in window coordinates, while the avatar's geometry is in the bar's. They can
    // be compared directly as long as the bar sits at the window's origin.
    if (!kAvatarPopupGeometry.contains(pos) && !m_smallAvatar->geometry().contains(pos))
        m_avatarPopup->hide();
}
