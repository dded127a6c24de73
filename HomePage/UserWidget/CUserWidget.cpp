/*
 * Shows the account card, which switches between a signed-out and a signed-in face, and runs the
 * changes of name and picture. Account events travel through SignalRelay: buttons emit there, the
 * card listens, and signalUpdateUserInfo makes it reload name, date and picture from storage. A
 * new picture passes through choosing, cropping, fetching an upload token, uploading and telling
 * the server, with m_croppedPath kept from the crop to the end. Server replies arrive as signals
 * of the shared HttpApiHelper, so each reply handler checks a waiting flag that is set just before
 * the request.
 */
#include "HomePage/UserWidget/CUserWidget.h"

#include "CommonWidget/CCommonButtonWidgetA.h"
#include "CommonWidget/CCommonButtonWidgetB.h"
#include "CommonWidget/CImageCropperPopupWindow.h"
#include "CommonWidget/CNameEditButton.h"
#include "CommonWidget/CNameInputWidget.h"
#include "CommonWidget/WidgetLook.h"
#include "HomePage/UserWidget/AccountState.h"
#include "HomePage/UserWidget/CLoginPopupWindowCN.h"
#include "HomePage/UserWidget/CLoginPopupWindowEN.h"
#include "HomePage/UserWidget/CUserAvatarWidget.h"
#include "common/QiniuyunHelper.h"
#include "core/CommonUtils.h"
#include "core/ConfigManager.h"
#include "core/GlobalI18n.h"
#include "core/HttpApiHelper.h"
#include "core/Language.h"
#include "core/SettingsNames.h"
#include "core/SignalRelay.h"
#include "core/TrackEvents.h"
#include "core/TranslationKeys.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>

using namespace kelto::account;

namespace {

// Process-wide: while set, chooseImage returns its result and opens no file dialog; null brings
// the dialog back.
CUserWidget::ImageChooser g_imageChooser = nullptr;

QString chooseImage(QWidget *parent)
{
    if (g_imageChooser)
        return g_imageChooser(parent);
    const int language = GlobalI18n::instance()->language();
    // A language other than the two below leaves both strings empty, so the dialog opens with its
    // default title and no file filter.
    QString caption;
    QString filter;
    if (language == kelto::i18n::Chinese) {
        caption = QStringLiteral("选择图片");
        filter = QStringLiteral("图片文件 (*.jpg *.png *.gif)");
    } else if (language == kelto::i18n::English) {
        caption = QStringLiteral("Select an image file");
        filter = QStringLiteral("Image Files (*.jpg *.png *.gif)");
    }
    return QFileDialog::getOpenFileName(parent, caption, QDir::homePath(), filter);
}

const QRect kAvatarCropRect(145, 134, 250, 250);
constexpr int kAvatarCropType = 5;

} // namespace

// ---- signed-in face -----------------------------------------------------

CLoggedInWidget::CLoggedInWidget(QWidget *parent)
    : QWidget(parent)
    , m_avatar(new CUserAvatarWidget(this))
    , m_name(new CNameInputWidget(this))
    , m_edit(new CNameEditButton(this))
    , m_join(new QLabel(this))
{
    setFixedSize(255, 314);
    m_avatar->move(43, 20);
    connect(m_avatar, &CUserAvatarWidget::signalClicked, this, &CLoggedInWidget::signalUpdateAvatar);
    m_name->setGeometry(52, 191, 136, 26);
    m_edit->setGeometry(192, 197, 16, 16);
    connect(m_edit, &CNameEditButton::signalClicked, this, &CLoggedInWidget::slotOnEditNameClicked);
    m_join->setObjectName(QStringLiteral("label_userWidget_joinTime"));
    m_join->setAlignment(Qt::AlignCenter);
    m_join->setGeometry(52, 229, 151, 20);
    m_join->setText(kelto::widgets::look::text(KeltoLumra_LoggedInWidget_Label_JoinKeltoClub));

    auto *switchAccount = new CCommonButtonWidgetB(
        QSize(127, 21), kelto::widgets::look::text(KeltoLumra_LoggedInWidget_Btn_SwitchAccount), this);
    switchAccount->move(0, 281);
    // Both buttons only signal the relay; CUserWidget is connected to these signals and does the
    // work.
    connect(switchAccount, &CCommonButtonWidgetB::signalClicked, SignalRelay::instance(),
            &SignalRelay::signalSwitchAccount);
    auto *logOut = new CCommonButtonWidgetB(QSize(128, 21),
                                            kelto::widgets::look::text(KeltoLumra_LoggedInWidget_Btn_Logout), this);
    logOut->move(128, 281);
    connect(logOut, &CCommonButtonWidgetB::signalClicked, SignalRelay::instance(), &SignalRelay::signalLoggedOut);
}

void CLoggedInWidget::setAvatar(const QByteArray &bytes)
{
    m_avatar->setAvatar(bytes);
}

void CLoggedInWidget::setUserName(const QString &name)
{
    m_name->setName(name);
}

void CLoggedInWidget::setJoinDate(const QString &date)
{
    m_join->setText(date + QLatin1Char(' ')
                    + kelto::widgets::look::text(KeltoLumra_LoggedInWidget_Label_JoinKeltoClub));
}

// True begins editing and false finishes it. Finishing sends the typed name to the server, while
// the stored name stays as it was until the reply, so a refused change can be undone from storage.
void CLoggedInWidget::slotOnEditNameClicked(bool editing)
{
    if (editing) {
        m_name->startEdit();
        return;
    }
    m_name->finishEdit();
    // Runs at each finished edit. UniqueConnection keeps a single connection, so one reply calls
    // the slot once however many edits came before.
    connect(HttpApiHelper::instance(), &HttpApiHelper::signalPostUserNickName, this,
            &CLoggedInWidget::slotOnPostUserNickNameReply, Qt::UniqueConnection);
    m_awaitingNickname = true;
    HttpApiHelper::instance()->postUserNickName(m_name->getName(), storedToken());
}

void CLoggedInWidget::slotOnPostUserNickNameReply(QJsonObject reply)
{
    // The signal comes from a shared object, so a reply that this widget is not waiting for is
    // dropped.
    if (!m_awaitingNickname)
        return;
    m_awaitingNickname = false;
    // An empty reply counts as status 0, which is neither 200 nor 401, so it restores the stored
    // name and shows the general failure popup.
    const int status = reply.isEmpty() ? 0 : replyStatus(reply);
    if (status == 200) {
        ConfigManager::instance()->setValue(kelto::settings::kUserInfo, kNameKey, m_name->getName());
        return;
    }
    m_name->setName(storedValue(kNameKey));
    if (status == 401)
        showTokenInvalidPopup(this);
    else
        showCommonPopup(kNicknameFailedPopup, this);
}

void CLoggedInWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    kelto::widgets::look::paintStyleSheet(this, painter);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    painter.setPen(QPen(kelto::widgets::look::white(51), 1));
    // The two lines cut the strip from y 270 to 314 into one field for each button: switching left
    // of x 128, logging out right of it.
    painter.drawLine(128, 270, 128, 314);
    painter.drawLine(0, 270, 255, 270);
}

// ---- signed-out face ----------------------------------------------------

CNotLoggedInWidget::CNotLoggedInWidget(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(256, 314);
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("label_notLoggedInWidget_image"));
    picture->setGeometry(44, 40, 168, 168);
    auto *login = new CCommonButtonWidgetA(QSize(62, 28),
                                           kelto::widgets::look::text(KeltoLumra_NotLoginWidget_Btn_LoginText), this);
    login->move(97, 226);
    connect(login, &CCommonButtonWidgetA::signalClicked, this, &CNotLoggedInWidget::signalClicked);
    auto *hint = new QLabel(kelto::widgets::look::text(KeltoLumra_NotLoginWidget_Hint_MoreFuncTip), this);
    hint->setObjectName(QStringLiteral("label_notLoggedInWidget_text"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setGeometry(0, 266, 256, 18);
}

void CNotLoggedInWidget::paintEvent(QPaintEvent *)
{
    kelto::widgets::look::paintStyleSheet(this);
}

// ---- the card -----------------------------------------------------------

void CUserWidget::setImageChooserForTesting(ImageChooser chooser)
{
    g_imageChooser = chooser;
}

CUserWidget::CUserWidget(QWidget *parent)
    : QWidget(parent)
    , m_loggedIn(new CLoggedInWidget(this))
    , m_notLoggedIn(new CNotLoggedInWidget(this))
    , m_stack(new QStackedWidget(this))
{
    setStyleSheet(QStringLiteral(
        "CUserWidget{image: url(:/resource/image/HomePage/UserWidget/userWidget_background_4x.png);}"));
    setFixedSize(256, 314);
    connect(m_loggedIn, &CLoggedInWidget::signalUpdateAvatar, this, &CUserWidget::slotOnUpdateAvatar);
    connect(m_notLoggedIn, &CNotLoggedInWidget::signalClicked, this, &CUserWidget::slotOnOpenLoginPopupWindow);

    SignalRelay *relay = SignalRelay::instance();
    connect(relay, &SignalRelay::signalUpdateUserInfo, this, &CUserWidget::slotOnUpdateUserInfo);
    connect(relay, &SignalRelay::signalLoggedOut, this, &CUserWidget::slotOnLoggedOut);
    // Switching opens the sign-in popup without clearing the token here, so the card keeps showing
    // the present account until an update signal arrives.
    connect(relay, &SignalRelay::signalSwitchAccount, this, &CUserWidget::slotOnOpenLoginPopupWindow);
    connect(relay, &SignalRelay::signalLoginAccount, this, &CUserWidget::slotOnOpenLoginPopupWindow);
    connect(relay, &SignalRelay::signalTokenInvalid, this, &CUserWidget::slotOnTokenInvalid);
    connect(relay, &SignalRelay::signalSendCommonMsg, this, &CUserWidget::slotOnSendCommonMsg);

    m_stack->setGeometry(0, 0, 256, 314);
    // The order of adding fixes the page indexes, 0 for signed out and 1 for signed in, which
    // NotLoggedInFace and LoggedInFace have to match.
    m_stack->addWidget(m_notLoggedIn);
    m_stack->addWidget(m_loggedIn);
    m_stack->setCurrentIndex(NotLoggedInFace);

    HttpApiHelper *api = HttpApiHelper::instance();
    connect(api, &HttpApiHelper::signalPostUserAvatarImage, this, &CUserWidget::slotOnPostUserAvatarImageReply);
    connect(api, &HttpApiHelper::signalGetQiniuyunImageTokenReply, this,
            &CUserWidget::slotOnGetQiniuyunImageTokenReply);

    if (isLoggedIn()) {
        qDebug("自动登录检测自动登录检测自动登录检测");
        // Needs the relay connections made above: the emit reaches slotOnUpdateUserInfo, which
        // fills the signed-in face and brings it to the front.
        emit relay->signalUpdateUserInfo();
        trackLogin();
    }
}

// Reads everything from storage, so code that changes the account has to store its values before
// it emits the signal. When signed out, the hidden face keeps its old values until the next
// sign-in overwrites them.
void CUserWidget::slotOnUpdateUserInfo()
{
    if (!isLoggedIn()) {
        m_stack->setCurrentIndex(NotLoggedInFace);
        return;
    }
    m_loggedIn->setAvatar(readAvatar());
    m_loggedIn->setUserName(storedValue(kNameKey));
    m_loggedIn->setJoinDate(storedValue(kDateKey));
    m_stack->setCurrentIndex(LoggedInFace);
}

// Empties the stored token and leaves the other entries alone, then lets the listeners, this card
// included, read the new state.
void CUserWidget::slotOnLoggedOut()
{
    ConfigManager::instance()->setValue(kelto::settings::kUserInfo, kTokenKey, QString());
    emit SignalRelay::instance()->signalUpdateUserInfo();
}

void CUserWidget::slotOnTokenInvalid()
{
    // Logging out comes first, so the card is refreshed before the login signal opens the popup.
    slotOnLoggedOut();
    emit SignalRelay::instance()->signalLoginAccount();
}

void CUserWidget::slotOnSendCommonMsg(int code)
{
    if (code == kLogoutAndLoginMsg)
        slotOnTokenInvalid();
}

void CUserWidget::slotOnOpenLoginPopupWindow()
{
    // One popup at a time: a further request, say from an invalid token while the user is already
    // signing in, raises the open one.
    if (m_loginPopup) {
        m_loginPopup->raise();
        m_loginPopup->activateWindow();
        return;
    }
    const int language = GlobalI18n::instance()->language();
    QWidget *popup = nullptr;
    if (language == kelto::i18n::Chinese)
        popup = new CLoginPopupWindowCN(window());
    else if (language == kelto::i18n::English)
        popup = new CLoginPopupWindowEN(window());
    // A language with no popup of its own opens nothing and leaves m_loginPopup unset.
    if (!popup)
        return;
    m_loginPopup = popup;
    showOverlay(popup);
}

void CUserWidget::slotOnUpdateAvatar()
{
    const QString file = chooseImage(this);
    if (file.isEmpty())
        return;
    auto *cropper = new CImageCropperPopupWindow(kAvatarCropType, kAvatarCropRect, window());
    // Connected before the cropper is shown, so the path it reports on closing is not missed.
    connect(cropper, &CImageCropperPopupWindow::signalClose, this, &CUserWidget::slotOnImageCropperPopupWindowClose);
    cropper->loadImage(file);
    showOverlay(cropper);
}

// An empty path ends the change here. Otherwise the path is kept, because the upload and the final
// store both read that file when later replies arrive.
void CUserWidget::slotOnImageCropperPopupWindowClose(QString path)
{
    if (path.isEmpty())
        return;
    m_croppedPath = path;
    m_awaitingUploadToken = true;
    HttpApiHelper::instance()->getQiniuyunImageToken(storedToken());
}

// Checks both server replies of the picture chain and shows the popup itself: the token popup for
// 401, the general one for other failures, an empty reply included. Callers only have to return on
// false.
bool CUserWidget::avatarStepSucceeded(const QJsonObject &reply)
{
    const int status = reply.isEmpty() ? 0 : replyStatus(reply);
    if (status == 200)
        return true;
    if (status == 401)
        showTokenInvalidPopup(this);
    else
        showCommonPopup(kAvatarFailedPopup, this);
    return false;
}

void CUserWidget::slotOnGetQiniuyunImageTokenReply(QJsonObject reply)
{
    if (!m_awaitingUploadToken)
        return;
    m_awaitingUploadToken = false;
    if (!avatarStepSucceeded(reply))
        return;
    const QString uploadToken = reply.value(QLatin1String("content")).toString();
    // Stays empty when the reply holds no token as well as when the upload yields no key, so one
    // test below covers both failures.
    QString key;
    if (!uploadToken.isEmpty()) {
        kelto::utils::QiniuyunHelper helper;
        key = helper.uploadImageToQiniuCloud(m_croppedPath, kelto::utils::makeUniqueFileName(m_croppedPath),
                                             uploadToken);
    }
    if (key.isEmpty()) {
        showCommonPopup(kAvatarFailedPopup, this);
        return;
    }
    m_awaitingAvatarChange = true;
    HttpApiHelper::instance()->postUserAvatarImage(key, storedToken());
}

void CUserWidget::slotOnPostUserAvatarImageReply(QJsonObject reply)
{
    if (!m_awaitingAvatarChange)
        return;
    m_awaitingAvatarChange = false;
    if (!avatarStepSucceeded(reply))
        return;
    // The new picture comes from the local crop and is not fetched from the server. An empty
    // result leaves the shown and the stored picture unchanged.
    const QByteArray avatar = normalisedAvatar(kelto::utils::readFileBytes(m_croppedPath, kMaxAvatarBytes));
    if (avatar.isEmpty()) {
        showCommonPopup(kAvatarFailedPopup, this);
        return;
    }
    m_loggedIn->setAvatar(avatar);
    // Has to come before the signal: slotOnUpdateUserInfo loads the picture with readAvatar, and
    // with the old bytes still stored it would put the former picture back on the card.
    writeAvatar(avatar);
    emit SignalRelay::instance()->signalUpdateUserInfo();
}

void CUserWidget::paintEvent(QPaintEvent *)
{
    kelto::widgets::look::paintStyleSheet(this);
}
