/*
 * Runs a plug-in download as a small state machine whose current state is the one held by the
 * button. The constructor asks for the version, the reply enables the button, a click starts the
 * transfer, progress updates the panel, and the received file is installed before success is
 * announced. Failures lead to one of two retry states, depending on whether the query or the
 * download failed. Replies that arrive outside the Downloading state, or while closing, are
 * dropped.
 */
#include "DevicePage/CDownloadWidget.h"

#include "CommonWidget/CDownloadButton.h"
#include "CommonWidget/PopupOverlay.h"
#include "DevicePage/CPanelWidget.h"
#include "DevicePage/DevicePageText.h"
#include "DevicePage/devices/PluginDownload.h"
#include "core/TranslationKeys.h"

#include <QDebug>
#include <QLabel>
#include <QToolButton>

using namespace kelto::devicepage;

CDownloadWidget::CDownloadWidget(const kelto::var::PluginInfo &row, QWidget *parent)
    : QWidget(parent)
    , info(row)
{
    setFixedSize(kelto::widgets::popup::kOverlayWidth, kelto::widgets::popup::kOverlayHeight);
    backgroundPanel = kelto::widgets::popup::addPanel(
        this, "widget_background", ":/resource/image/DevicePage/DownloadWidget/download_widget_background_4x.png",
        QRect(287, 247, 719, 301));

    appIconLabel = new QLabel(backgroundPanel);
    appIconLabel->setGeometry(15, 10, 32, 32);
    appIconLabel->setStyleSheet("QLabel{image: url(:/resource/icon/appicon.ico);}");
    appNameLabel = new QLabel(backgroundPanel);
    appNameLabel->setGeometry(55, 12, 98, 27);
    appNameLabel->setStyleSheet(labelSheet(18, 400, "#FFFFFF"));
    appNameLabel->setText(translated(KeltoLumra_DownloadWidget_Label_AppName));
    closeButton = new QToolButton(backgroundPanel);
    closeButton->setGeometry(674, 14, 24, 24);
    closeButton->setStyleSheet("QToolButton{background: transparent; border: none;}");
    closeButton->setIcon(QIcon(":/resource/image/HomePage/GameWidget/hideWidget_closeBtn_icon.svg"));
    closeButton->setIconSize(QSize(24, 24));
    connect(closeButton, &QToolButton::clicked, this, &CDownloadWidget::slotOnClose);
    hintLabel = new QLabel(backgroundPanel);
    hintLabel->setGeometry(16, 75, 404, 24);
    hintLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    hintLabel->setStyleSheet(labelSheet(16, 400, "#FFFFFF"));
    hintLabel->setText(translated(KeltoLumra_DownloadWidget_Hint_PanelTip));
    panelWidget = new CPanelWidget(info, backgroundPanel);
    panelWidget->move(16, 119);
    button = new CDownloadButton(backgroundPanel);
    button->setGeometry(288, 241, 144, 36);
    button->setStateDownload();
    // There is nothing to act on until the version query is answered;
    // slotOnGetIotUpperPluginInfoReply enables clicks again.
    button->setClickEnabled(false);
    connect(button, &CDownloadButton::signalClicked, this, &CDownloadWidget::slotOnClicked);

    m_download = new PluginDownload(info.pluginUID, this);
    connect(m_download, &PluginDownload::infoReceived, this, &CDownloadWidget::slotOnGetIotUpperPluginInfoReply);
    connect(m_download, &PluginDownload::progress, this,
            &CDownloadWidget::slotOnGetIotUpperPluginFileDownloadProgress);
    connect(m_download, &PluginDownload::fileReceived, this, &CDownloadWidget::slotOnGetIotUpperPluginFileReply);
    // Comes last because a reply needs the panel, the button and the connections above to exist
    // already.
    m_download->query();
}

void CDownloadWidget::slotOnGetIotUpperPluginInfoReply(QJsonObject reply)
{
    if (button->getState() == CDownloadButton::Downloading)
        return; // a late answer must not undo a running download
    // Enabled for both outcomes: with a version found the click downloads, with none it repeats
    // the query.
    button->setClickEnabled(true);
    const QString content = m_download->takeInfo(reply);
    // Empty content counts as a failed query. RetryQuery, unlike RetryDownload, sends the next
    // click back to query() and not to start().
    if (content.isEmpty()) {
        panelWidget->setState(CPanelWidget::Failed, QString(), 0);
        button->setStateRetryQuery();
        return;
    }
    panelWidget->setState(CPanelWidget::VersionFound, content, 0);
    button->setStateDownload();
}

void CDownloadWidget::slotOnClicked(int state)
{
    // The action follows the state passed with the click. Downloading has no case, so a click
    // during a transfer falls to the default and does nothing.
    switch (state) {
    case CDownloadButton::Download:
    case CDownloadButton::RetryDownload:
        panelWidget->setState(CPanelWidget::Downloading, QString(), 0);
        // Set before start(), because the progress and file slots ignore everything that arrives
        // while the button is in another state.
        button->setStateDownloading();
        if (!m_download->start())
            failDownload(); // nothing requested: never wait for a reply that cannot come
        break;
    case CDownloadButton::Finished:
        slotOnClose();
        break;
    case CDownloadButton::RetryQuery:
        panelWidget->setState(CPanelWidget::Nothing, QString(), 0);
        // Blocks further clicks until the answer comes, so queries cannot pile up.
        button->setClickEnabled(false);
        m_download->query();
        break;
    default:
        break;
    }
}

void CDownloadWidget::slotOnGetIotUpperPluginFileDownloadProgress(qint64 received, qint64 total)
{
    if (button->getState() != CDownloadButton::Downloading || closing)
        return; // this transfer has ended
    const int progress = PluginDownload::percent(received, total);
    panelWidget->setState(CPanelWidget::Downloading, QString(), progress);
    button->setStateDownloading();
    // At 100 the bytes have arrived but the plug-in is not installed yet, so the panel goes on to
    // Unpacking. The button stays in Downloading, otherwise slotOnGetIotUpperPluginFileReply would
    // discard the file.
    if (progress == 100) {
        panelWidget->setState(CPanelWidget::Unpacking, QString(), progress);
        button->setStateDownloading();
    }
    update();
}

void CDownloadWidget::slotOnGetIotUpperPluginFileReply(QByteArray data)
{
    if (button->getState() != CDownloadButton::Downloading || closing)
        return;
    // Empty data means the transfer brought no file, so install() is not reached.
    if (data.isEmpty()) {
        failDownload();
        return;
    }
    QString error;
    // A refused or unwritten file ends like a failed transfer on screen; the reason goes only to
    // the log.
    if (!m_download->install(data, &error)) {
        qWarning() << "[CDownloadWidget] plug-in refused or not written for" << info.pluginUID << error;
        failDownload();
        return;
    }
    panelWidget->setState(CPanelWidget::Downloaded, QString(), 100);
    button->setStateFinish();
    // Emitted only after install() has succeeded, so listeners can count on the new plug-in being
    // in place.
    emit signalPluginDownloadFinished(info.pluginUID);
}

// Shared end for a download that could not start, brought no data or was not installed. Leaving
// the Downloading state also makes later progress signals of that transfer ineffective, and the
// next click calls start() again.
void CDownloadWidget::failDownload()
{
    panelWidget->setState(CPanelWidget::Failed, QString(), 0);
    button->setStateRetryDownload();
}

void CDownloadWidget::slotOnClose()
{
    // Closing ends a running download: nothing has been written yet (the
    // file is held until it is whole and verified), so the old library and
    // its signature stay as they were.
    if (m_download->isRunning()) {
        // Set before abort(), so that if aborting delivers a last progress or file signal at once,
        // the slots already ignore it and no failure is shown.
        closing = true;
        m_download->abort();
    }
    close();
    // Deletion waits for the event loop because this slot can run inside a click signal of a child
    // button, which must outlive its own emission. The download object is a child and goes with
    // the window.
    deleteLater();
}

void CDownloadWidget::paintEvent(QPaintEvent *)
{
    kelto::widgets::popup::paintOverlay(this);
}
