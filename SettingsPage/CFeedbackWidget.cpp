/*
 * Builds the feedback form and carries one submission from the text and pictures entered to the
 * posted record. Without pictures the record is posted at once; otherwise an upload token is
 * requested for each picture, the pictures are uploaded one at a time off the GUI thread, and the
 * record follows when the last upload has ended. m_submitted stops further pictures and submits,
 * m_uploading allows a single transfer, and m_posted separates the token phase from the wait for
 * the final reply. Pictures and stored keys belong together by index, so the picture list must not
 * change after the submit.
 */
#include "SettingsPage/CFeedbackWidget.h"

#include "CommonWidget/CAddImageButton.h"
#include "CommonWidget/CCommonPopupWindow.h"
#include "CommonWidget/CContactInputWidget.h"
#include "CommonWidget/CProblemOptionButton.h"
#include "CommonWidget/CSubmitButton.h"
#include "CommonWidget/CTextInputWidget.h"
#include "CommonWidget/PaintUtils.h"
#include "CommonWidget/PopupOverlay.h"
#include "CommonWidget/WidgetLook.h"
#include "common/QiniuyunHelper.h"
#include "core/CommonUtils.h"
#include "core/ConfigManager.h"
#include "core/HttpApiHelper.h"
#include "core/Language.h"
#include "core/SettingsNames.h"
#include "core/TranslationKeys.h"

#include <kelto/BuildSettings.h>

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QFutureWatcher>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QtConcurrent>

#include <spdlog/spdlog.h>

namespace {
constexpr int kTokenInvalid = 401;
constexpr int kOk = 200;
constexpr int kThumbSize = 80;
// The 80 px thumbnail plus a gap of 16 px.
constexpr int kThumbStep = 96;
constexpr int kThumbRadius = 6;
using kelto::settings::user::kTokenKey;
using kelto::settings::user::kNameKey;

// Shared by all forms of the process; while it is empty, slotOnAddImage opens the normal file
// dialog.
CFeedbackWidget::FileChooser g_fileChooser;

// The six problem types, in the order of the form.
QString problemTypeKey(int index)
{
    // The constructor captions the buttons from this table and buildRecord names the chosen type
    // from it, so a new order changes both together. The index must be 0 to 5.
    static const QString keys[] = {KeltoLumra_FeedbackWidget_Item_BugProduct, KeltoLumra_FeedbackWidget_Item_SuggestProduct,
                                   KeltoLumra_FeedbackWidget_Item_TutorialDemand, KeltoLumra_FeedbackWidget_Item_BugSoftware,
                                   KeltoLumra_FeedbackWidget_Item_SuggestSoftware, KeltoLumra_ProblemOptBtn_Item_Other};
    return keys[index];
}

QString text(const QString &key)
{
    return kelto::widgets::look::text(key);
}

QLabel *formLabel(QWidget *parent, const char *name, const QString &content, const QRect &geometry,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *label = new QLabel(content, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    return label;
}

QString countText(int length)
{
    // A length of 12 gives "(12/400 ", then the translated hint and the closing bracket.
    return QStringLiteral("(") + QString::number(length) + QStringLiteral("/400 ")
           + text(KeltoLumra_FeedbackWidget_Hint_WordCountTip) + QStringLiteral(")");
}

QString storedString(const QString &key)
{
    return ConfigManager::instance()->value(kelto::settings::kUserInfo, key).toString();
}
} // namespace

CFeedbackWidget::CFeedbackWidget(QWidget *parent)
    : QWidget(parent)
{
    // The name must match the selector in the style sheet below; selecting by name keeps the
    // background image off the child widgets.
    setObjectName("QWidget_background");
    setFixedSize(681, 695);
    setStyleSheet(QStringLiteral("QWidget#QWidget_background{image: url(:/resource/image/SettingsPage/feedback_widget_background_1x.png);}"));

    formLabel(this, "label_CFeedbackWidget_title", text(KeltoLumra_FeedbackWidget_Title_Main), QRect(0, 20, 681, 36),
              Qt::AlignCenter);
    m_closeButton = new QToolButton(this);
    m_closeButton->setObjectName("toolButton_CFeedbackWidget_close");
    m_closeButton->setGeometry(629, 26, 24, 24);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    connect(m_closeButton, &QToolButton::clicked, this, &CFeedbackWidget::signalClose);

    formLabel(this, "label_CFeedbackWidget_asteriskIcon1", QString(), QRect(30, 96, 16, 16));
    formLabel(this, "label_CFeedbackWidget_problemOption", text(KeltoLumra_FeedbackWidget_Label_SelectType),
              QRect(50, 92, 200, 24));
    const QPoint optionPositions[] = {{30, 128}, {275, 128}, {520, 128}, {30, 176}, {275, 176}, {520, 176}};
    // The position of a button in m_options is also its problem type index, on which buildRecord
    // relies. The event filter lets the form see the presses and keep the choice exclusive.
    for (int i = 0; i < 6; ++i) {
        auto *option = new CProblemOptionButton(text(problemTypeKey(i)), this);
        option->move(optionPositions[i]);
        option->setAttribute(Qt::WA_Hover);
        option->installEventFilter(this);
        m_options << option;
    }
    // One type is chosen from the start, so a form sent without touching the options still has a
    // title.
    m_options.first()->check();

    formLabel(this, "label_CFeedbackWidget_asteriskIcon2", QString(), QRect(28, 233, 16, 16));
    m_labels[0] = formLabel(this, "label_CFeedbackWidget_writeProblem", text(KeltoLumra_FeedbackWidget_Label_WriteQuestion),
                            QRect(48, 229, 65, 24));
    // The counter is also entry 1 of m_labels, so that layoutEnglishLabels can move it along with
    // the heading before it.
    m_countLabel = m_labels[1] =
        formLabel(this, "label_CFeedbackWidget_writeProblem2", countText(0), QRect(120, 229, 100, 24));
    m_textInput = new CTextInputWidget(this);
    m_textInput->setGeometry(28, 265, 625, 82);
    connect(m_textInput, &CTextInputWidget::signalTextChanged, this, &CFeedbackWidget::slotOnProblemInputTextChanged);

    m_labels[2] = formLabel(this, "label_CFeedbackWidget_uploadProblem", text(KeltoLumra_FeedbackWidget_Label_UploadScreenshot),
                            QRect(28, 375, 104, 24));
    m_labels[3] = formLabel(this, "label_CFeedbackWidget_uploadProblem2", text(KeltoLumra_FeedbackWidget_Hint_MaxThreeImgTip),
                            QRect(132, 375, 200, 24));
    m_addImageButton = new CAddImageButton(this);
    m_addImageButton->setGeometry(28, 417, 60, 60);
    connect(m_addImageButton, &CAddImageButton::signalClicked, this, &CFeedbackWidget::slotOnAddImage);

    m_labels[4] = formLabel(this, "label_CFeedbackWidget_contact", text(KeltoLumra_FeedbackWidget_Label_ContactInfo),
                            QRect(28, 515, 135, 24));
    m_labels[5] = formLabel(this, "label_CFeedbackWidget_contact2", text(KeltoLumra_FeedbackWidget_Hint_ContactTip),
                            QRect(163, 515, 400, 24));
    m_contactInput = new CContactInputWidget(this);
    m_contactInput->setGeometry(28, 551, 625, 44);

    m_submitButton = new CSubmitButton(this);
    m_submitButton->setGeometry(281, 631, 120, 36);
    connect(m_submitButton, &CSubmitButton::signalClicked, this, &CFeedbackWidget::slotOnSubmit);

    if (kelto::i18n::isEnglish())
        layoutEnglishLabels();
}

CFeedbackWidget::~CFeedbackWidget() = default;

void CFeedbackWidget::layoutEnglishLabels()
{
    // The widths are measured in this font, not in one asked from the labels, so they fit only
    // while the labels are drawn in the same family, weight and size.
    QFont font(QString::fromLatin1(kelto::widgets::look::kFontFamily));
    font.setWeight(QFont::Medium);
    font.setPixelSize(16);
    const QFontMetrics metrics(font);
    int w[6];
    for (int i = 0; i < 6; ++i)
        w[i] = metrics.horizontalAdvance(m_labels[i]->text());
    // Each label gets 4 px more than its text, and its neighbour starts 7 px after the text. A
    // heading 100 wide fills x 48 to 152, and the counter starts at 155.
    m_labels[0]->setGeometry(48, 229, w[0] + 4, 24);
    m_labels[1]->setGeometry(w[0] + 55, 229, w[1] + 4, 24);
    m_labels[2]->setGeometry(28, 375, w[2] + 4, 24);
    m_labels[3]->setGeometry(w[2] + 35, 375, w[3] + 4, 24);
    m_labels[4]->setGeometry(28, 515, w[4] + 4, 24);
    m_labels[5]->setGeometry(w[4] + 35, 515, w[5] + 4, 24);
}

void CFeedbackWidget::setFileChooserForTesting(FileChooser chooser)
{
    g_fileChooser = std::move(chooser);
}

bool CFeedbackWidget::eventFilter(QObject *watched, QEvent *event)
{
    // All options are unchecked first and the pressed one is checked last, so a second press on
    // the chosen option leaves it chosen. The event is passed on to the base class and not
    // swallowed here.
    if (event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        for (CProblemOptionButton *option : qAsConst(m_options)) {
            if (option == watched) {
                for (CProblemOptionButton *other : qAsConst(m_options))
                    other->uncheck();
                option->check();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CFeedbackWidget::slotOnProblemInputTextChanged(int length)
{
    m_countLabel->setText(countText(length));
}

void CFeedbackWidget::slotOnAddImage()
{
    // Tested before the dialog opens, so nobody picks a file that addImage would then refuse.
    if (imageCount() >= kMaxImages)
        return;
    const QString path = g_fileChooser ? g_fileChooser(this)
                                       : QFileDialog::getOpenFileName(this, text(KeltoLumra_Dialog_SelectImage),
                                                                      QDir::homePath(),
                                                                      QStringLiteral("Image Files (*.jpg *.png)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    addImage(path);
}

void CFeedbackWidget::addImage(const QString &path)
{
    // After the submit the list is frozen: the keys, the token requests and the count of finished
    // uploads all rest on the number of pictures at that moment.
    if (imageCount() >= kMaxImages || m_submitted)
        return;
    m_imagePaths << path;
    // A file that is no picture still counts and is sent; its thumbnail stays empty.
    m_images << QPixmap(path);
    // Moves the button to the slot after the newest thumbnail: with one picture to x 124, with two
    // to x 220. Its 60 px height from y 417 is centred on the 80 px thumbnails from y 407.
    m_addImageButton->setGeometry(kThumbStep * (imageCount() - 1) + 124, 417, 60, 60);
    update();
}

QJsonObject CFeedbackWidget::buildRecord(const QStringList &keys) const
{
    QString title;
    for (int i = 0; i < m_options.size(); ++i) {
        // The title is the translated caption, so it depends on the language of the program.
        if (m_options.at(i)->isChecked())
            title = text(problemTypeKey(i));
    }
    QJsonObject record;
    record.insert(QStringLiteral("title"), title);
    record.insert(QStringLiteral("name"), storedString(kNameKey));
    record.insert(QStringLiteral("content"), m_textInput->getText());
    const QString cdnBase = QString::fromUtf8(kelto::build::kImageCdnBaseUrl);
    // The field names count from 1: the key at index 0 becomes imgUrl1. Without keys the record
    // has no such field.
    for (int i = 0; i < keys.size() && i < kMaxImages; ++i)
        record.insert(QStringLiteral("imgUrl%1").arg(i + 1), cdnBase + keys.at(i));
    record.insert(QStringLiteral("email"), m_contactInput->getText());
    return record;
}

void CFeedbackWidget::slotOnSubmit()
{
    // A second click is ignored once a submission runs, and a form without a description is not
    // sent; pictures alone are not enough.
    if (m_submitted || m_textInput->getText().isEmpty())
        return;
    m_submitted = true;
    m_submitButton->setDisabledState();
    if (m_imagePaths.isEmpty()) {
        post({});
        return;
    }
    m_keys = QStringList();
    // One empty place per picture, so that onUploadDone can store each key by index.
    for (int i = 0; i < imageCount(); ++i)
        m_keys << QString();
    HttpApiHelper *api = HttpApiHelper::instance();
    connect(api, &HttpApiHelper::signalGetQiniuyunImageToken2Reply, this,
            &CFeedbackWidget::slotOnGetQiniuyunImageToken2Reply, Qt::UniqueConnection);
    const QString token = storedString(kTokenKey);
    // One token is requested for each picture; the replies come back through the slot connected
    // above.
    for (int i = 0; i < imageCount(); ++i)
        api->getQiniuyunImageToken2(token);
}

void CFeedbackWidget::slotOnGetQiniuyunImageToken2Reply(QJsonObject reply)
{
    // Replies count only between the submit and the post of the record.
    if (!m_submitted || m_posted)
        return;
    if (reply.isEmpty()) {
        spdlog::warn("[FeedbackWidget] 上传凭证获取失败，反馈窗口关闭");
        emit signalClose();
        return;
    }
    const int status = reply.value(QStringLiteral("status")).toInt();
    if (status == kTokenInvalid) {
        // One popup for the whole submission, however many tokens were asked for.
        if (m_tokenPopupShown)
            return;
        m_tokenPopupShown = true;
        auto *popup = new CCommonPopupWindow(7, window());
        popup->setGeometry(kelto::widgets::popup::kOverlayGeometry);
        popup->show();
        popup->raise();
        return;
    }
    if (status != kOk) {
        spdlog::warn("[FeedbackWidget] 上传凭证返回状态{}，反馈窗口关闭", status);
        emit signalClose();
        return;
    }
    // Each picture already has its token; a further one would point past the end of the list.
    if (m_uploadIndex >= imageCount())
        return;
    // Tokens are handed out in order of arrival: the first good reply serves picture 0, the next
    // picture 1.
    m_pendingUploads << Upload{m_uploadIndex++, reply.value(QStringLiteral("content")).toString()};
    startNextUpload();
}

void CFeedbackWidget::startNextUpload()
{
    // Called when a token arrives and when an upload ends. If a transfer is running, the token
    // waits in the list; if no token is waiting, the next arrival starts the upload.
    if (m_uploading || m_pendingUploads.isEmpty())
        return;
    m_uploading = true;
    const Upload upload = m_pendingUploads.takeFirst();
    const QString path = m_imagePaths.at(upload.index);
    const QString key = kelto::utils::makeUniqueFileName(path);
    const QString token = upload.token;
    // The upload blocks until the transfer ends: off the GUI thread, with
    // copies only, so a form closed meanwhile is never touched.
    auto *watcher = new QFutureWatcher<QString>(this);
    const int index = upload.index;
    // Connected before setFuture, so that the end of even a very short upload is not missed. The
    // watcher is a child of the form and the form is the receiver, so once the form is gone this
    // function no longer runs.
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, index] {
        const QString stored = watcher->result();
        watcher->deleteLater();
        onUploadDone(index, stored);
    });
    watcher->setFuture(QtConcurrent::run([path, key, token] {
        kelto::utils::QiniuyunHelper helper;
        return helper.uploadImageToQiniuCloud(path, key, token);
    }));
}

void CFeedbackWidget::onUploadDone(int index, const QString &key)
{
    // Must be cleared before startNextUpload, which would otherwise return at once and leave the
    // remaining pictures waiting.
    m_uploading = false;
    if (key.isEmpty())
        spdlog::warn("[FeedbackWidget] 第{}张截图上传失败", index + 1);
    m_keys[index] = key;
    // A failed upload counts as done too, or the record would never be posted. If the second of
    // three fails, the count still reaches 3 and the middle key stays empty.
    ++m_uploadsDone;
    if (m_uploadsDone == imageCount())
        post(m_keys);
    else
        startNextUpload();
}

void CFeedbackWidget::post(const QStringList &keys)
{
    // Set before the request goes out: from here token replies are ignored and the feedback reply
    // is accepted.
    m_posted = true;
    HttpApiHelper *api = HttpApiHelper::instance();
    connect(api, &HttpApiHelper::signalPostUserFeedbackInfoReply, this,
            &CFeedbackWidget::slotOnPostUserFeedbackInfoReply, Qt::UniqueConnection);
    api->postUserFeedbackInfo(buildRecord(keys));
}

void CFeedbackWidget::slotOnPostUserFeedbackInfoReply(QJsonObject reply)
{
    if (!m_posted)
        return;
    if (!reply.isEmpty())
        spdlog::info("[FeedbackWidget] 反馈提交返回状态{}", reply.value(QStringLiteral("status")).toInt());
    // The form closes whatever the reply says; the status is only logged.
    emit signalClose();
}

void CFeedbackWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    kelto::widgets::look::paintStyleSheet(this, painter);
    const qreal ratio = devicePixelRatioF();
    for (int i = 0; i < m_images.size(); ++i) {
        // A picture that could not be loaded is skipped but keeps its slot, since the position
        // comes from the index.
        if (m_images.at(i).isNull())
            continue;
        // Scaled to device pixels and then marked with the ratio to stay sharp: at a ratio of 1.5
        // the pixmap has 120 x 120 pixels and still covers 80 x 80 on the form. Pictures that are
        // not square are stretched to fit.
        QPixmap scaled = m_images.at(i).scaled(QSize(kThumbSize, kThumbSize) * ratio, Qt::IgnoreAspectRatio,
                                               Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        kelto::widgets::drawRoundedPixmap(&painter, QRect(28 + kThumbStep * i, 407, kThumbSize, kThumbSize), scaled,
                                          kThumbRadius, true, true, true, true);
    }
}
