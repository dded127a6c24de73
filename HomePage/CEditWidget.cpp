/*
 * Builds two popups over the home page: one to add or edit a game's path and cover, one to confirm
 * hiding a game. In the edit popup the path box, the radio buttons and the image cropper report by
 * signal, and the popup gathers their results in its members. Nothing is written here: OK checks
 * the settings for a clash and then emits the result for others to store. For a Steam launch path
 * the controls are dimmed and the slots ignore input. Both popups delete themselves after closing,
 * so a pointer to one must not be kept past that.
 */
#include "HomePage/CEditWidget.h"

#include "CommonWidget/CImageCropperPopupWindow.h"
#include "CommonWidget/CTipPopup.h"
#include "CommonWidget/PaintUtils.h"
#include "CommonWidget/PopupOverlay.h"
#include "CommonWidget/ProgramFileDialog.h"
#include "CommonWidget/WidgetLook.h"
#include "GamePage/games/SteamLibrary.h"
#include "core/ConfigManager.h"
#include "core/SettingsNames.h"
#include "core/TranslationKeys.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace look = kelto::widgets::look;
using kelto::games::isSteamLaunchPath;
using kelto::settings::kManualAddGameList;

namespace {

const QString kImageDir = QStringLiteral(":/resource/image/HomePage/GameWidget/");

QString family()
{
    return QString::fromLatin1(look::kFontFamily);
}

// A transparent, borderless tool button showing an image and a text.
QString toolButtonSheet(const QString &image, int pixelSize, const QString &colour)
{
    // The first arg() call fills %1 and %2 together, the next ones fill %3 and %4, so the order of
    // the calls matters.
    return QStringLiteral("QToolButton{background-color: transparent; border: none; padding: 0px; "
                          "image: url(%1); font-family: \"%2\"; font-weight: 400; font-size: %3px; color: %4;}")
        .arg(kImageDir + image, family())
        .arg(pixelSize)
        .arg(colour);
}

QString closeButtonSheet()
{
    return QStringLiteral("QToolButton{background-color: transparent; border: none; image: url(%1);}")
        .arg(kImageDir + QStringLiteral("hideWidget_closeBtn_icon.svg"));
}

const QString kWhite = QStringLiteral("rgba(255, 255, 255, 1)");
const QString kDimWhite = QStringLiteral("rgba(255, 255, 255, 0.3)");

QString okSheet()
{
    return toolButtonSheet(QStringLiteral("hideWidget_okBtn_default_icon.svg"), 15, kWhite);
}
QString okPressedSheet()
{
    return toolButtonSheet(QStringLiteral("hideWidget_okBtn_clicked_icon.svg"), 15, kWhite);
}

QToolButton *addCloseButton(QWidget *panel)
{
    auto *button = new QToolButton(panel);
    // Placed for a panel 426 wide: the button ends at x 406, 20 from the edge. The caller connects
    // its click.
    button->setGeometry(382, 14, 24, 24);
    button->setStyleSheet(closeButtonSheet());
    return button;
}

QLabel *addLabel(QWidget *parent, const QString &objectName, const QString &text, const QRect &geometry,
                 Qt::Alignment alignment)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    // Plain text, because callers pass in game names, and markup in a name must show as written.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QString selectBoxSheet(const QString &image)
{
    // The class selector keeps the background and border rules off the label and the button inside
    // the box.
    return QStringLiteral("CSelectBox{background-color: transparent;image: url(%1);border: none;}")
        .arg(kImageDir + image);
}

} // namespace

// ---- CSelectBox ------------------------------------------------------------

CSelectBox::CSelectBox(QString gamePath, QWidget *parent)
    : QWidget(parent)
    , m_path(std::move(gamePath))
    , m_pathLabel(new QLabel(this))
    , m_selectButton(new QToolButton(this))
{
    // The box starts with the path it is given and from then on keeps its own copy in m_path,
    // apart from the one the edit popup holds.
    setFixedSize(386, 32);
    setStyleSheet(selectBoxSheet(QStringLiteral("selectBox_background_default.svg")));
    m_pathLabel->setGeometry(8, 6, 271, 20);
    m_pathLabel->setTextFormat(Qt::PlainText);
    m_pathLabel->setStyleSheet(look::labelTextSheet(14, QStringLiteral("rgba(255, 255, 255, 0.8)")));
    m_selectButton->setGeometry(324, 4, 54, 24);
    m_selectButton->setText(look::text(KeltoLumra_SelectBox_Btn_Select));
    m_selectButton->setStyleSheet(toolButtonSheet(QStringLiteral("hideWidget_cancelBtn_hover_icon.svg"), 11, kWhite));
    connect(m_selectButton, &QToolButton::clicked, this, &CSelectBox::slotOnClicked);
    showPath(m_path);
}

void CSelectBox::showPath(const QString &path)
{
    // Shortens only what is shown; m_path keeps the full path.
    m_pathLabel->setText(kelto::widgets::elideText(look::font(14), 275, path));
}

// May be elided, so it must not be used as a path.
QString CSelectBox::shownText() const
{
    return m_pathLabel->text();
}

void CSelectBox::setInactiveLook()
{
    // Changes colours only. The button stays enabled, and slotOnClicked() is what keeps a Steam
    // game's path from being changed.
    m_selectButton->setStyleSheet(toolButtonSheet(QStringLiteral("hideWidget_cancelBtn_hover_icon.svg"), 11, kDimWhite));
    m_pathLabel->setStyleSheet(look::labelTextSheet(14, kDimWhite));
}

void CSelectBox::slotOnClicked()
{
    // The label's text is elided; the full path decides.
    if (isSteamLaunchPath(m_path)) {
        // No file dialog for a Steam game. The bare prefix is sent instead, which
        // CEditWidget::slotOnUpdateGamePath() recognises and ignores.
        emit signalUpdateGamePath(kelto::games::kSteamLaunchPrefix);
        return;
    }
    m_selectButton->setStyleSheet(toolButtonSheet(QStringLiteral("hideWidget_cancelBtn_clicked_icon.svg"), 11, kWhite));
    setStyleSheet(selectBoxSheet(QStringLiteral("selectBox_background_clicked.svg")));
    // Native games have programs without an ending, so all files are offered too.
    const QString chosen = kelto::widgets::chooseProgramFile(this, QStringLiteral("Select an .exe file"), QDir::homePath(),
                                                             QStringLiteral("Executable Files (*.exe);;All Files (*)"));
    // An empty result means nothing was chosen: path, label and listeners keep the old value.
    if (chosen.isEmpty())
        return;
    // Stored before the signal goes out, so the box already holds the new path when listeners run.
    m_path = chosen;
    showPath(chosen);
    emit signalUpdateGamePath(chosen);
}

void CSelectBox::paintEvent(QPaintEvent *)
{
    // A plain QWidget subclass does not draw its style sheet background by itself, so it is
    // painted here.
    look::paintStyleSheet(this);
}

// ---- CRadioButton ----------------------------------------------------------

CRadioButton::CRadioButton(QString text, QWidget *parent)
    : QWidget(parent)
    , m_iconLabel(new QLabel(this))
    , m_textLabel(new QLabel(this))
{
    setFixedSize(80, 21);
    m_iconLabel->setGeometry(0, 1, 20, 20);
    m_textLabel->setGeometry(28, 0, 52, 21);
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setText(text);
    // The two labels cover most of the button and receive the pointer events there, so the filter
    // sits on both, and a press on icon or text counts the same.
    for (QLabel *label : {m_iconLabel, m_textLabel}) {
        label->setAttribute(Qt::WA_Hover);
        label->installEventFilter(this);
    }
    setUnselected();
}

QString CRadioButton::text() const
{
    return m_textLabel->text();
}

void CRadioButton::setSelected()
{
    // Sets this button alone and emits nothing. Switching the other one off is the owner's task,
    // done in CEditWidget::slotOnRadioBtnClicked().
    m_selected = true;
    m_iconLabel->setStyleSheet(look::labelImageSheet(kImageDir + QStringLiteral("editWidget_radioBtn_clicked.svg")));
    m_textLabel->setStyleSheet(look::labelTextSheet(14, kWhite));
}

void CRadioButton::setUnselected()
{
    m_selected = false;
    m_iconLabel->setStyleSheet(look::labelImageSheet(kImageDir + QStringLiteral("editWidget_radioBtn_default.svg")));
    m_textLabel->setStyleSheet(look::labelTextSheet(14, QStringLiteral("rgba(255, 255, 255, 0.8)")));
}

void CRadioButton::setInactiveLook()
{
    // Dims the text but leaves the selection and the icon alone. A later setSelected() or
    // setUnselected() would bring the bright text back.
    m_textLabel->setStyleSheet(look::labelTextSheet(14, kDimWhite));
}

bool CRadioButton::eventFilter(QObject *watched, QEvent *event)
{
    // Reacts on press, not release. The signal carries the button's text, by which the receiver
    // tells the two radio buttons apart.
    if ((watched == m_iconLabel || watched == m_textLabel) && look::pointerEvent(event) == look::PointerEvent::Press)
        emit signalClicked(m_textLabel->text());
    return QWidget::eventFilter(watched, event);
}

void CRadioButton::paintEvent(QPaintEvent *)
{
    look::paintStyleSheet(this);
}

// ---- CEditWidget -----------------------------------------------------------

CEditWidget::CEditWidget(QWidget *parent, QString title, QString gameName, QString gamePath, QString coverPath)
    : QWidget(parent)
    , m_gameName(gameName)
    , m_originalName(std::move(gameName))
    , m_gamePath(std::move(gamePath))
    , m_coverPath(std::move(coverPath))
    , m_title(std::move(title))
{
    setFixedSize(kelto::widgets::popup::kOverlayWidth, kelto::widgets::popup::kOverlayHeight);
    setObjectName(QStringLiteral("cEditWidget_background"));
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("widget_editWidget_background"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setGeometry(436, 217, 426, 365);
    m_titleLabel = addLabel(m_panel, QStringLiteral("label_editWidget_title"), m_title, QRect(0, 13, 426, 27),
                            Qt::AlignCenter);
    m_closeButton = addCloseButton(m_panel);
    m_pathTitleLabel = addLabel(m_panel, QStringLiteral("label_editWidget_startPath"),
                                look::text(KeltoLumra_EditWidget_Label_LaunchPath), QRect(20, 72, 386, 27),
                                Qt::AlignLeft | Qt::AlignVCenter);
    // Takes the member, as the constructor's gamePath argument has already been moved from.
    m_selectBox = new CSelectBox(m_gamePath, m_panel);
    m_selectBox->move(20, 111);
    m_coverTitleLabel = addLabel(m_panel, QStringLiteral("label_editWidget_gameCover"),
                                 look::text(KeltoLumra_EditWidget_Label_GameCover), QRect(20, 167, 70, 27),
                                 Qt::AlignLeft | Qt::AlignVCenter);
    m_autoRadio = new CRadioButton(look::text(KeltoLumra_EditWidget_RadioBtn_Auto), m_panel);
    m_autoRadio->move(20, 206);
    m_autoRadio->setSelected();
    m_customRadio = new CRadioButton(look::text(KeltoLumra_EditWidget_RadioBtn_Custom), m_panel);
    m_customRadio->move(20, 239);
    m_coverPathLabel = new QLabel(m_panel);
    m_coverPathLabel->setGeometry(49, 264, 320, 27);
    m_coverPathLabel->setTextFormat(Qt::PlainText);
    m_coverPathLabel->setAttribute(Qt::WA_Hover);
    // Lets eventFilter() treat a press on the cover path as a request for a new picture.
    m_coverPathLabel->installEventFilter(this);
    showCoverPath(false);
    m_okButton = new QToolButton(m_panel);
    m_okButton->setGeometry(177, 315, 72, 32);
    m_okButton->setText(look::text(KeltoLumra_EditWidget_Btn_Confirm));
    m_okButton->setStyleSheet(okSheet());

    connect(m_closeButton, &QToolButton::clicked, this, &CEditWidget::slotOnClose);
    connect(m_selectBox, &CSelectBox::signalUpdateGamePath, this, &CEditWidget::slotOnUpdateGamePath);
    connect(m_autoRadio, &CRadioButton::signalClicked, this, &CEditWidget::slotOnRadioBtnClicked);
    connect(m_customRadio, &CRadioButton::signalClicked, this, &CEditWidget::slotOnRadioBtnClicked);
    connect(m_okButton, &QToolButton::clicked, this, &CEditWidget::slotOnOKClicked);
    connect(m_okButton, &QToolButton::pressed, this, &CEditWidget::slotOnOKPressed);
    // Must come last: it dims the path box and the radio buttons, which have to exist and already
    // have their normal look.
    lockForSteamGame(m_gamePath);
}

bool CEditWidget::isEditMode() const
{
    // The title doubles as the mode, so the caller must pass exactly this translated text for
    // editing. Other titles count as not editing.
    return m_title == look::text(KeltoLumra_EditWidget_Text_EditCoverInfo);
}

QString CEditWidget::coverPathText() const
{
    return m_coverPathLabel->text();
}

// In custom mode the path is white and underlined like a link, as a press on it then opens the
// file dialog.
void CEditWidget::showCoverPath(bool custom)
{
    m_coverPathLabel->setStyleSheet(
        look::labelTextSheet(12, custom ? kWhite : QStringLiteral("rgba(255, 255, 255, 0.6)")));
    QFont font = look::font(12);
    font.setUnderline(custom);
    m_coverPathLabel->setFont(font);
    // Measured with the font that was just set and with the label's width of 320, so the shortened
    // text fits.
    m_coverPathLabel->setText(kelto::widgets::elideText(font, 320, m_coverPath));
}

void CEditWidget::lockForSteamGame(QString path)
{
    // Affects the look alone. Input is turned away separately, in slotOnUpdateGamePath() and
    // slotOnRadioBtnClicked().
    if (!isSteamLaunchPath(path))
        return;
    m_selectBox->setInactiveLook();
    m_autoRadio->setInactiveLook();
    m_customRadio->setInactiveLook();
}

void CEditWidget::slotOnUpdateGamePath(QString path)
{
    // Catches the bare prefix that CSelectBox sends for Steam games, so the full launch path in
    // m_gamePath is not overwritten by it.
    if (isSteamLaunchPath(path))
        return;
    // Set on each choice, even if the same file was picked again; slotOnOKClicked() relies on that
    // to refuse an unchanged executable.
    if (isEditMode())
        m_pathChanged = true;
    m_gamePath = path;
}

void CEditWidget::slotOnRadioBtnClicked(QString text)
{
    // Keeps a Steam game from entering custom mode here, and with it from opening the picture
    // dialog.
    if (isSteamLaunchPath(m_gamePath))
        return;
    if (text == m_autoRadio->text()) {
        m_customRadio->setUnselected();
        m_autoRadio->setSelected();
        m_coverMode = 0;
        // Alters the look alone: m_coverPath is kept, so a picture cropped earlier is still the
        // one sent on OK.
        showCoverPath(false);
    } else if (text == m_customRadio->text()) {
        m_autoRadio->setUnselected();
        m_customRadio->setSelected();
        m_coverMode = 1;
        showCoverPath(true);
    }
}

bool CEditWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Presses count in custom mode only; in automatic mode the path is just information.
    if (watched == m_coverPathLabel && m_coverMode == 1 && look::pointerEvent(event) == look::PointerEvent::Press) {
        const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Select a .jpg file"),
                                                            QDir::homePath(), QStringLiteral("Images (*.jpg)"));
        if (!chosen.isEmpty()) {
            // Parented to the top-level window rather than the panel, so it can cover the whole
            // overlay area. The chosen file is not used as the cover directly: m_coverPath changes
            // only when the cropper reports a path on closing.
            auto *cropper = new CImageCropperPopupWindow(
                4, QRect(167, 114, 206, 291), kelto::platform::applicationDirPath() + QStringLiteral("/gameCoverPath"),
                window());
            connect(cropper, &CImageCropperPopupWindow::signalClose, this,
                    &CEditWidget::slotOnImageCropperPopupWindowClose);
            cropper->loadImage(chosen);
            cropper->setGeometry(kelto::widgets::popup::kOverlayGeometry);
            cropper->show();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CEditWidget::slotOnImageCropperPopupWindowClose(QString path)
{
    // An empty path means there is no new picture, so the old cover stays.
    if (path.isEmpty())
        return;
    m_coverPath = path;
    showCoverPath(true);
}

void CEditWidget::slotOnOKPressed()
{
    m_okButton->setStyleSheet(okPressedSheet());
}

void CEditWidget::refuseAsTaken()
{
    // Undoes the pressed look, because after a refusal the popup stays open for another try.
    m_okButton->setStyleSheet(okSheet());
    showToast(look::text(KeltoLumra_EditWidget_Hint_GameExist));
}

// Checks the result and either refuses, closes silently or emits signalEdit. A refusal returns
// without closing, so the user can pick another file; the other ways out all end in slotOnClose().
void CEditWidget::slotOnOKClicked()
{
    // The name is the file name without its last ending: /games/My.Game.exe gives "My.Game", and
    // /opt/hades gives "hades". It is derived anew in edit mode too.
    m_gameName = m_gamePath.isEmpty() ? QString() : QFileInfo(m_gamePath).completeBaseName();
    ConfigManager *config = ConfigManager::instance();
    const QString pathKey = kelto::settings::manualGamePathKey(m_gameName);
    if (isEditMode()) {
        // Without a newly chosen path the key may well be the game's own, so its presence is no
        // clash.
        if (m_pathChanged && config->contains(kManualAddGameList, pathKey)) {
            // The same executable again, or another hand-added game's name:
            // going on would write over that game's keys.
            const bool sameExecutable = config->value(kManualAddGameList, pathKey, QString()).toString() == m_gamePath;
            // Example for a game "a" stored with /x/a.exe: choosing /x/a.exe again is refused, and
            // so is /x/b.exe if a game "b" is listed. Choosing /y/a.exe passes, as the name is its
            // own and the path is new.
            if (sameExecutable || m_gameName != m_originalName) {
                refuseAsTaken();
                return;
            }
        }
        // A Steam game has nothing to change here, so OK closes the popup without emitting
        // signalEdit.
        if (isSteamLaunchPath(m_gamePath)) {
            slotOnClose();
            return;
        }
    } else {
        if (m_title != look::text(KeltoLumra_EditWidget_Text_AddGameManually)) {
            slotOnClose();
            return;
        }
        // Keys are built from the name alone, so when adding, /y/a.exe is refused if /x/a.exe is
        // already listed.
        if (config->contains(kManualAddGameList, pathKey)) {
            refuseAsTaken();
            return;
        }
    }
    // Sent before slotOnClose(), so listeners get the result first and signalClose after it.
    emit signalEdit(m_gameName, m_gamePath, m_coverPath);
    slotOnClose();
}

void CEditWidget::showToast(QString text)
{
    auto *popup = new CTipPopup(QStringList{text}, m_panel, 1);
    // Centred in the panel by half the spare room; the popup must have its final size by now.
    popup->move((m_panel->width() - popup->width()) / 2, (m_panel->height() - popup->height()) / 2);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->show();
    // The popup is also the timer's context object: if it is destroyed earlier, for example
    // together with the panel, the call is dropped instead of reaching a dead pointer.
    QTimer::singleShot(1500, popup, [popup] { popup->close(); });
}

void CEditWidget::slotOnClose()
{
    // Deletion is deferred, so a second call can still arrive before it. The flag makes sure
    // signalClose goes out just once.
    if (m_closed)
        return;
    m_closed = true;
    emit signalClose();
    close();
    // Not deleted at once, because this usually runs inside a click signal of one of the popup's
    // own buttons.
    deleteLater();
}

void CEditWidget::paintEvent(QPaintEvent *)
{
    kelto::widgets::popup::paintOverlay(this);
}

// ---- CHideWidget -----------------------------------------------------------

CHideWidget::CHideWidget(QString gameName, QWidget *parent)
    : QWidget(parent)
    , m_gameName(std::move(gameName))
{
    setFixedSize(kelto::widgets::popup::kOverlayWidth, kelto::widgets::popup::kOverlayHeight);
    setAttribute(Qt::WA_StyledBackground);
    setWindowFlags(Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("cHideWidget_background"));
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("widget_hideWidget_background"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setGeometry(436, 236, 426, 328);
    addLabel(panel, QStringLiteral("label_hideWidget_title"), look::text(KeltoLumra_HideWidget_Title_HideText),
             QRect(0, 12, 426, 27), Qt::AlignCenter);
    QToolButton *closeButton = addCloseButton(panel);
    // The name is joined between two translated parts instead of filled in with arg(), so a
    // percent sign in it stays as it is.
    m_contentLabel = addLabel(panel, QStringLiteral("label_hideWidget_content"),
                              look::text(KeltoLumra_HideWidget_Hint_Content1) + m_gameName
                                  + look::text(KeltoLumra_HideWidget_Hint_Content2),
                              QRect(32, 95, 362, 54), Qt::AlignCenter);
    // Long names may wrap; the label is 54 high, twice the height of the single-line notes below.
    m_contentLabel->setWordWrap(true);
    addLabel(panel, QStringLiteral("label_hideWidget_note1"), look::text(KeltoLumra_HideWidget_Hint_HideTip1),
             QRect(36, 185, 354, 27), Qt::AlignCenter);
    addLabel(panel, QStringLiteral("label_hideWidget_note2"), look::text(KeltoLumra_HideWidget_Hint_HideTip2),
             QRect(36, 216, 354, 27), Qt::AlignCenter);
    m_cancelButton = new QToolButton(panel);
    m_cancelButton->setGeometry(73, 272, 72, 32);
    m_cancelButton->setText(look::text(KeltoLumra_HideWidget_Btn_Cancel));
    m_confirmButton = new QToolButton(panel);
    m_confirmButton->setGeometry(281, 272, 72, 32);
    m_confirmButton->setText(look::text(KeltoLumra_HideWidget_Btn_Confirm));
    m_cancelButton->setStyleSheet(toolButtonSheet(QStringLiteral("hideWidget_cancelBtn_default_icon.svg"), 15, kDimWhite));
    m_confirmButton->setStyleSheet(okSheet());
    // Both buttons share one filter that only changes their look. Their actions hang on clicked,
    // connected below.
    for (QToolButton *button : {m_cancelButton, m_confirmButton}) {
        button->setAttribute(Qt::WA_Hover);
        button->installEventFilter(this);
    }
    connect(closeButton, &QToolButton::clicked, this, &CHideWidget::slotOnClose);
    connect(m_cancelButton, &QToolButton::clicked, this, &CHideWidget::slotOnClose);
    connect(m_confirmButton, &QToolButton::clicked, this, &CHideWidget::slotOnOK);
}

QString CHideWidget::contentText() const
{
    return m_contentLabel->text();
}

// Swaps style sheets by pointer state. Hovering brightens the cancel button, while the confirm
// button has a look of its own for presses only. A release has no case here, since a click closes
// the popup anyway; if the pointer is dragged off, HoverLeave restores the default look. The
// events are passed on, so the buttons still produce their clicks.
bool CHideWidget::eventFilter(QObject *watched, QEvent *event)
{
    const bool cancel = watched == m_cancelButton;
    if (cancel || watched == m_confirmButton) {
        switch (look::pointerEvent(event)) {
        case look::PointerEvent::HoverEnter:
            if (cancel)
                m_cancelButton->setStyleSheet(
                    toolButtonSheet(QStringLiteral("hideWidget_cancelBtn_hover_icon.svg"), 15, kWhite));
            break;
        case look::PointerEvent::HoverLeave:
            if (cancel)
                m_cancelButton->setStyleSheet(
                    toolButtonSheet(QStringLiteral("hideWidget_cancelBtn_default_icon.svg"), 15, kDimWhite));
            else
                m_confirmButton->setStyleSheet(okSheet());
            break;
        case look::PointerEvent::Press:
            if (cancel)
                m_cancelButton->setStyleSheet(
                    toolButtonSheet(QStringLiteral("hideWidget_cancelBtn_clicked_icon.svg"), 15, kWhite));
            else
                m_confirmButton->setStyleSheet(okPressedSheet());
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CHideWidget::slotOnOK()
{
    // The name goes out as it was given to the constructor; acting on it is left to the receiver.
    emit signalHide(m_gameName);
    close();
    // Deferred, as the confirm button's click signal is still being delivered.
    deleteLater();
}

// Used by both the cancel and the close button. No signal is emitted, so the game stays visible
// and the opener is not told.
void CHideWidget::slotOnClose()
{
    close();
    deleteLater();
}

void CHideWidget::paintEvent(QPaintEvent *)
{
    kelto::widgets::popup::paintOverlay(this);
}
