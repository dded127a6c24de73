/*
 * Builds the update dialog and runs it from the offer of new packages to the hand-over to an
 * installer or a restart. A click on the update button fixes a queue of package ids; each package
 * is then requested, checked and staged before the index moves on, and the end of the queue brings
 * up the finish button. m_progress selects what the painter draws, m_downloading decides whether a
 * reply counts, and m_failed with m_failedId decide where a retry resumes. setUpdateInfo must come
 * before the download starts, because the queue is taken from the map it stores.
 */
#include "SettingsPage/CAppUpdateWidget.h"

#include "SettingsPage/SelfRestart.h"
#include "SettingsPage/UpdateStaging.h"
#include "CommonWidget/CErrorRetryButton.h"
#include "CommonWidget/CTextScrollWidget.h"
#include "CommonWidget/CUpdateButton.h"
#include "CommonWidget/WidgetLook.h"
#include "core/AppConstants.h"
#include "core/CommonUtils.h"
#include "core/HttpApiHelper.h"
#include "core/Language.h"
#include "core/TranslationKeys.h"
#include "platform/AppPaths.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <spdlog/spdlog.h>

namespace {
// The companion service holds files the installer replaces.
const QString kCompanionService = QStringLiteral("KeltoLinkService");
constexpr int kCompanionStopWaitMs = 800;
// The track shares its place with the two choice buttons at y 432; beginUpdate hides those before
// the first request sets a percentage.
const QRect kTrack(24, 434, 508, 12);
constexpr int kTrackRadius = 2;
QString statusSheet(const char *colour)
{
    return QStringLiteral("QLabel{font-family: \"%1\";font-weight: 400;font-size: 14px;color: %2;}")
        .arg(QLatin1String(kelto::widgets::look::kFontFamily), QLatin1String(colour));
}
const QString kWhiteStatus = statusSheet("rgba(255,255,255,1)");
const QString kRedStatus = statusSheet("rgba(255,0,0,1)");

QString text(const QString &key)
{
    return kelto::widgets::look::text(key);
}

QLabel *label(QWidget *parent, const char *name, const QString &content, const QRect &geometry,
              Qt::Alignment alignment)
{
    auto *result = new QLabel(content, parent);
    if (name)
        result->setObjectName(QLatin1String(name));
    result->setGeometry(geometry);
    result->setAlignment(alignment);
    return result;
}
} // namespace

CAppUpdateWidget::CAppUpdateWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("CAppUpdateWidget_background");
    setFixedSize(556, 490);
    setStyleSheet(kelto::widgets::look::selfImageSheet(
        QStringLiteral("CAppUpdateWidget"), QStringLiteral(":/resource/image/SettingsPage/softwareUpdateWidget_background_1x.png")));

    m_titleLabel = label(this, "label_CAppUpdateWidget_title", text(KeltoLumra_AppUpdateWidget_Title_SoftUpdate),
                         QRect(185, 20, 186, 49), Qt::AlignCenter);
    m_closeButton = new QToolButton(this);
    m_closeButton->setObjectName("toolButton_CAppUpdateWidget_close");
    m_closeButton->setGeometry(512, 26, 24, 24);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    connect(m_closeButton, &QToolButton::clicked, this, &CAppUpdateWidget::onClose);
    m_topTip = label(this, "label_CAppUpdateWidget_topTip", text(KeltoLumra_AppUpdateWidget_Hint_HasUpdateTip),
                     QRect(24, 85, 508, 27), Qt::AlignLeft | Qt::AlignVCenter);
    m_versionList = new CTextScrollWidget(this);
    m_versionList->setGeometry(24, 124, 508, 246);
    m_bottomTip = label(this, "label_CAppUpdateWidget_bottomTip",
                        text(KeltoLumra_AppUpdateWidget_Tip_AutoRestartAfterDownload), QRect(24, 390, 508, 24),
                        Qt::AlignCenter);
    m_statusLabel = label(this, nullptr, text(KeltoLumra_AppUpdateWidget_Tip_DownloadingUpdate),
                          QRect(24, 402, 408, 24), Qt::AlignLeft | Qt::AlignVCenter);
    m_statusLabel->hide();
    setStatusStyle(false);
    m_progressLabel = label(this, "label_CAppUpdateWidget_progress", QStringLiteral("0%"), QRect(490, 402, 42, 24),
                            Qt::AlignRight | Qt::AlignVCenter);
    m_progressLabel->hide();
    // The retry button spans x 455 to 532 and so covers the percentage label at x 490: showing one
    // goes with hiding the other.
    m_retryButton = new CErrorRetryButton(this);
    m_retryButton->setGeometry(455, 394, 77, 32);
    m_retryButton->hide();
    connect(m_retryButton, &CErrorRetryButton::signalClicked, this, &CAppUpdateWidget::slotOnRetryBtnClicked);

    m_remindLaterButton = new CUpdateButton(0, text(KeltoLumra_AppUpdateWidget_Btn_RemindLater), this);
    m_remindLaterButton->move(48, 432);
    m_updateNowButton = new CUpdateButton(1, text(KeltoLumra_AppUpdateWidget_Btn_UpdateNow), this);
    // Mirrors the 48 px margin on the left: 556 - 48 = 508 is the right edge, so a button 200 wide
    // starts at 308.
    m_updateNowButton->move(508 - m_updateNowButton->width(), 432);
    m_finishButton = new CUpdateButton(1, text(KeltoLumra_AppUpdateWidget_Btn_Finish), this);
    m_finishButton->move((556 - m_finishButton->width()) / 2, 410);
    m_finishButton->hide();
    for (CUpdateButton *button : {m_remindLaterButton, m_updateNowButton, m_finishButton})
        connect(button, &CUpdateButton::signalClicked, this, &CAppUpdateWidget::slotOnUpdateBtnClicked);
}

void CAppUpdateWidget::setUpdateInfo(QMap<QString, SoftwareUpdateInfo> updates)
{
    m_updates = updates;
    m_versionList->setSoftwareUpdateInfo(updates);
}

void CAppUpdateWidget::setStatusStyle(bool red)
{
    m_statusLabel->setStyleSheet(red ? kRedStatus : kWhiteStatus);
}

void CAppUpdateWidget::slotOnUpdateBtnClicked()
{
    // Three buttons share this slot and are told apart by sender(), which is null when the slot is
    // called directly; then nothing happens.
    QObject *button = sender();
    if (button == m_remindLaterButton)
        emit signalClose();
    else if (button == m_updateNowButton)
        beginUpdate();
    else if (button == m_finishButton)
        install();
}

void CAppUpdateWidget::beginUpdate()
{
    // The close button goes too while packages are downloading; downloadNext or showDownloadFailed
    // brings it back.
    for (QWidget *widget : {static_cast<QWidget *>(m_retryButton), static_cast<QWidget *>(m_bottomTip),
                            static_cast<QWidget *>(m_remindLaterButton), static_cast<QWidget *>(m_updateNowButton),
                            static_cast<QWidget *>(m_closeButton), static_cast<QWidget *>(m_finishButton)})
        widget->hide();
    m_statusLabel->show();
    m_progressLabel->show();
    setStatusStyle(false);
    m_failed = false;
    update();
    startDownload();
}

void CAppUpdateWidget::startDownload()
{
    // QMap returns its keys sorted, which fixes the download order. With no updates the queue is
    // empty and downloadNext goes straight to the finished view.
    m_queue = m_updates.keys();
    m_currentIndex = 0;
    downloadNext();
}

void CAppUpdateWidget::requestDownload(const SoftwareUpdateInfo &record)
{
    m_progress = 0;
    m_statusLabel->setText(text(KeltoLumra_AppUpdateWidget_Hint_DownloadItem).arg(record.versionName));
    m_progressLabel->setText(QStringLiteral("0%"));
    HttpApiHelper *api = HttpApiHelper::instance();
    // This runs once per package, so the connections must be unique. With a second one, a single
    // reply would arrive twice, and the second arrival would be taken for the next package, whose
    // request is already out by then.
    connect(api, &HttpApiHelper::signalGetKeltoLumraFileReply, this, &CAppUpdateWidget::slotOnDownloadFileReply,
            Qt::UniqueConnection);
    connect(api, &HttpApiHelper::signalGetKeltoLumraFileDownloadProgress, this,
            &CAppUpdateWidget::slotOnDownloadFileProgress, Qt::UniqueConnection);
    m_downloading = true;
    api->getKeltoLumraFile(record.downloadUrl);
    update();
}

void CAppUpdateWidget::downloadNext()
{
    // With two packages, indices 0 and 1 send requests; index 2 equals the queue size and falls
    // through to the finished view.
    if (m_currentIndex < m_queue.size()) {
        requestDownload(m_updates.value(m_queue.at(m_currentIndex)));
        return;
    }
    m_progress = kNoBar;
    m_failed = false;
    // Versions and marker are written only after the last package is staged, so a run that stops
    // halfway writes neither. A marker that cannot be written is logged, and the finished view
    // still appears.
    writeVersionInfo();
    if (!kelto::settingspage::writeMarker())
        spdlog::warn("[AppUpdateWidget] 更新标记文件写入失败");
    m_statusLabel->hide();
    m_progressLabel->hide();
    m_bottomTip->hide();
    m_finishButton->show();
    m_closeButton->show();
    update();
}

void CAppUpdateWidget::slotOnDownloadFileProgress(qlonglong received, qlonglong total)
{
    if (!m_downloading)
        return;
    // A total of zero or less counts as 0 percent. Otherwise the fraction is cut, not rounded: 999
    // of 1000 bytes gives 99.
    m_progress = total <= 0 ? 0 : int(double(received) / double(total) * 100.0);
    m_progress = qBound(0, m_progress, 100);
    m_progressLabel->setText(QString::number(m_progress) + QLatin1Char('%'));
    update();
}

void CAppUpdateWidget::slotOnDownloadFileReply(QByteArray file)
{
    // Every file download of the program answers on the same signal: only
    // the reply to this dialog's own request counts.
    if (!m_downloading)
        return;
    // Cleared before any other work, so a further reply is ignored until requestDownload sends the
    // next request.
    m_downloading = false;
    if (m_currentIndex >= m_queue.size())
        return;
    const QString id = m_queue.at(m_currentIndex);
    QString reason;
    // On failure the index stays put, so that showDownloadFailed can name this package.
    if (!kelto::settingspage::stagePackage(m_updates.value(id), file, &reason)) {
        spdlog::error("[AppUpdateWidget] 更新包校验或保存失败:{}（{}）", id.toStdString(), reason.toStdString());
        showDownloadFailed();
        return;
    }
    spdlog::info("[AppUpdateWidget] 更新包已下载并校验:{}", id.toStdString());
    ++m_currentIndex;
    downloadNext();
}

void CAppUpdateWidget::showDownloadFailed()
{
    setStatusStyle(true);
    m_statusLabel->show();
    m_progressLabel->hide();
    m_closeButton->show();
    m_progress = kFailed;
    m_retryButton->show();
    m_progressLabel->setText(QStringLiteral("0%"));
    m_failed = true;
    // While the queue runs, the index names the failed package. After the last one it equals the
    // queue size, so a failed install or restart leaves the id empty, and a retry then begins from
    // the start.
    m_failedId = m_currentIndex < m_queue.size() ? m_queue.at(m_currentIndex) : QString();
    update();
}

void CAppUpdateWidget::slotOnRetryBtnClicked()
{
    // With a named package only that one is requested again and the index is kept: if the second
    // of three failed, the retry fetches it and then the third, while the first stays staged.
    if (!m_failed || m_failedId.isEmpty()) {
        beginUpdate();
        return;
    }
    m_retryButton->hide();
    m_closeButton->hide();
    m_finishButton->hide();
    m_statusLabel->show();
    setStatusStyle(false);
    m_progressLabel->show();
    m_failed = false;
    requestDownload(m_updates.value(m_failedId));
}

void CAppUpdateWidget::onClose()
{
    emit signalClose();
    // Staged packages are dropped only after a failure; closing the finished view keeps them.
    if (m_failed)
        kelto::settingspage::removeStagingDir();
}

void CAppUpdateWidget::writeVersionInfo()
{
    for (auto it = m_updates.cbegin(); it != m_updates.cend(); ++it)
        kelto::utils::recordPackageVersion(it.key(), it->to, it->versionName);
}

void CAppUpdateWidget::install()
{
    m_retryButton->hide();
    // Without the program's own id in the map there is no installer to run, and a restart is
    // enough.
    if (!m_updates.contains(AppConstants::kAppUid)) {
        if (!kelto::settingspage::restartProgram({AppConstants::kRestartFlag}))
            showDownloadFailed();
        return;
    }
    // Must come before the installer starts, which would otherwise meet files the service still
    // holds.
    kelto::utils::killProcessByName(kCompanionService, kCompanionStopWaitMs);
    const SoftwareUpdateInfo record = m_updates.value(AppConstants::kAppUid);
    QString reason;
    // Checked again although stagePackage did so before, because the file has lain on disk since
    // then and the finish button may be clicked much later.
    if (!kelto::settingspage::verifyStagedPackage(record, &reason)) {
        spdlog::error("[AppUpdateWidget] 安装包缺失或签名无效，拒绝启动（{}）", reason.toStdString());
        showDownloadFailed();
        return;
    }
    const QString language = kelto::i18n::currentApiCode();
    const QStringList arguments{QStringLiteral("-autostart"), QStringLiteral("1"), QStringLiteral("-installPath"),
                                kelto::platform::applicationDirPath(), QStringLiteral("-language"), language};
    if (!kelto::settingspage::startAndQuit(kelto::settingspage::stagedFilePath(record.uid), arguments,
                                           kelto::settingspage::stagingDirPath()))
        showDownloadFailed();
}

void CAppUpdateWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A QWidget subclass with its own paintEvent does not get its style sheet background drawn by
    // Qt, so it is painted here, before the bar that lies on top.
    kelto::widgets::look::paintStyleSheet(this, painter);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    // The two special values lie outside 0 to 100 on purpose: kNoBar (-1) draws no track and
    // kFailed (255) fills the whole track in red.
    if (m_progress >= 0 && m_progress <= 100) {
        painter.setBrush(QColor(255, 255, 255, 25));
        painter.drawRoundedRect(kTrack, kTrackRadius, kTrackRadius);
        // The gradient spans the whole track, not the filled part, so each spot keeps its colour
        // and progress uncovers more of it.
        QLinearGradient gradient(kTrack.left(), 0, kTrack.right(), 0);
        gradient.setColorAt(0, QColor("#FF5500"));
        gradient.setColorAt(1, QColor("#FFBB00"));
        painter.setBrush(gradient);
        // Whole-number arithmetic: at 50 percent the bar is 508 * 50 / 100 = 254 wide, at 33
        // percent 167.
        painter.drawRoundedRect(QRect(kTrack.topLeft(), QSize(kTrack.width() * m_progress / 100, kTrack.height())),
                                kTrackRadius, kTrackRadius);
    } else if (m_progress == kFailed) {
        painter.setBrush(QColor(255, 0, 0, 75));
        painter.drawRoundedRect(kTrack, kTrackRadius, kTrackRadius);
    }
}
