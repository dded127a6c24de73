/*
 * Assembles the device page and links the catalogue, the device list, device detection and the
 * plug-ins. slotOnShowUI switches between loading, retry and list views and gives a new catalogue
 * to the list and then to the detection thread. An arriving device goes through connectPlugin;
 * once its plug-in runs, the plug-in's own signal reports the connection. The list answers each
 * selection through slotOnDeviceItemClicked, which fills the right side and requests a missing
 * large image. selectedInfo records the shown device, so it has to be set before the right side is
 * updated and is checked when an image arrives.
 */
#include "DevicePage/CDeviceWidget.h"

#include "CommonWidget/CDeviceImageWidget.h"
#include "CommonWidget/CDownloadCheckButton.h"
#include "CommonWidget/CLottieWidget.h"
#include "CommonWidget/PopupOverlay.h"
#include "CommonWidget/CStartConnectButton.h"
#include "CommonWidget/CSupportDeviceButton.h"
#include "CommonWidget/CTipPopup.h" // CTipWidget.h holds a QPointer to it
#include "CommonWidget/CTipWidget.h"
#include "DevicePage/CDeviceConnectionStateWidget.h"
#include "DevicePage/CDeviceEmptyWidget.h"
#include "DevicePage/CDeviceGIFWidget.h"
#include "DevicePage/CDeviceRefreshWidget.h"
#include "DevicePage/CDeviceScrollWidget.h"
#include "DevicePage/CDownloadPanelButton.h"
#include "DevicePage/CDownloadWidget.h"
#include "DevicePage/CSupportDeviceListPopupWindow.h"
#include "DevicePage/CTopSideBar.h"
#include "DevicePage/devices/DeviceCatalogue.h"
#include "DevicePage/DevicePageText.h"
#include "DevicePage/devices/PluginCatalogue.h"
#include "DevicePage/devices/PluginManager.h"
#include "DevicePage/devices/PluginFiles.h"
#include "common/DevicePluginInterface.h"
#include "core/CommonUtils.h"
#include "core/HttpApiHelper.h"
#include "core/Language.h"
#include "core/SignalRelay.h"
#include "core/TranslationKeys.h"

#include <kelto/BuildSettings.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMutex>

#include <spdlog/spdlog.h>

using namespace kelto::devicepage;
using kelto::var::PluginCache;
using kelto::var::PluginInfo;

namespace {

// The support button is shown for this device alone.
const QString kSimRacingUid = QStringLiteral("com.kelto.plugin.simracing");

// Handed to every connected plug-in; alive for the whole run, never locked here.
QMutex *sharedPluginMutex()
{
    // A function-local static, so each plug-in gets a pointer to the same mutex.
    static QMutex mutex;
    return &mutex;
}

} // namespace

CDeviceWidget::CDeviceWidget(QWidget *parent)
    : QWidget(parent)
    , titleZhStyle("QLabel{image: url(:/resource/image/DevicePage/title_background.svg);}")
    , titleEnStyle("QLabel{image: url(:/resource/image/DevicePage/title_background_enUS_4x.png);}")
    , nameStyle(labelSheet(32, 440, "#FFFFFF"))
{
    setFixedSize(1210, 752);
    const bool english = kelto::i18n::isEnglish();

    titleLabel = new QLabel(this);
    titleLabel->setGeometry(english ? QRect(27, 35, 248, 30) : QRect(27, 28, 193, 43));
    titleLabel->setStyleSheet(english ? titleEnStyle : titleZhStyle);

    tabs = new CTopSideBar(this);
    tabs->move(27, 103);
    tabs->lower();

    checkButton = new CDownloadCheckButton(translated(KeltoLumra_DeviceWidget_Check_DownloadOnly), this);
    // Lines up the right edge with the list below, which ends at 32 + 543 = 575.
    checkButton->move(575 - checkButton->width(), 165);
    checkButton->hide();
    checkButton->raise();

    scrollWidget = new CDeviceScrollWidget(this);
    scrollWidget->setGeometry(32, 201, 543, 539);
    scrollWidget->hide();
    scrollWidget->lower();

    listEmptyWidget = new CDeviceEmptyWidget(translated(KeltoLumra_DeviceWidget_Hint_NoContentTip), this);
    listEmptyWidget->setGeometry(70, 253, 417, 296);
    listEmptyWidget->hide();

    deviceImageWidget = new CDeviceImageWidget(QSize(600, 410), QRect(40, 15, 520, 380), QByteArray(), this);
    deviceImageWidget->setGeometry(590, 164, 600, 410);
    deviceImageWidget->hide();

    imageLoading = new CLottieWidget(this);
    imageLoading->setGeometry(740, 219, 300, 300);
    imageLoading->load(":/resource/json/networkLoading.json");
    imageLoading->hide();
    imageLoading->stop();

    imageEmptyWidget = new CDeviceEmptyWidget(translated(KeltoLumra_DeviceWidget_Hint_ImgDownloadFail), this);
    imageEmptyWidget->setGeometry(682, 221, 417, 296);
    imageEmptyWidget->hide();

    downloadTip = new CTipWidget(QRect(744, 662, 24, 24), translated(KeltoLumra_TipWidget_DeviceWidget_TipStr), 0, 0, 408, this);
    downloadTip->setGeometry(744, 662, 24, 24);
    downloadTip->setIconVisible(false);
    downloadTip->raise();

    downloadPanel = new CDownloadPanelButton(this);
    downloadPanel->move(788, 648);
    downloadPanel->hide();
    downloadPanel->lower();

    auto *nameRow = new QWidget(this);
    // Spans the same 600 as the large image above it, so that the name is centred under the
    // picture.
    nameRow->setGeometry(590, 560, 600, 74);
    auto *nameLayout = new QHBoxLayout(nameRow);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->setSpacing(12);
    nameLabel = new QLabel(nameRow);
    nameLabel->setAlignment(Qt::AlignCenter);
    nameLabel->setFixedHeight(74);
    nameLabel->setStyleSheet(nameStyle);
    // Keeps a name that contains markup from being rendered as rich text.
    nameLabel->setTextFormat(Qt::PlainText);
    nameLabel->hide();
    nameLabel->lower();
    connectionStateWidget = new CDeviceConnectionStateWidget(nameRow);
    connectionStateWidget->hide();
    // Equal stretches on both sides keep name and state mark centred as a pair, whatever their
    // widths.
    nameLayout->addStretch();
    nameLayout->addWidget(nameLabel, 0, Qt::AlignVCenter);
    nameLayout->addWidget(connectionStateWidget, 0, Qt::AlignVCenter);
    nameLayout->addStretch();

    startConnectButton = new CStartConnectButton(this);
    startConnectButton->setGeometry(769, 645, 246, 42);
    startConnectButton->hide();

    gifWidget = new CDeviceGIFWidget(this);
    gifWidget->setGeometry(159, 321, 284, 164);
    gifWidget->show();
    // One step per second, so a set of three frames repeats every three seconds.
    gifWidget->start(1000);

    refreshPanelWidget = new CDeviceRefreshWidget(CDeviceRefreshWidget::Panel, this);
    refreshPanelWidget->move(65, 149);
    refreshPanelWidget->hide();
    refreshBadgeWidget = new CDeviceRefreshWidget(CDeviceRefreshWidget::Badge, this);
    // Placed 20 after the title picture: 27 + 248 + 20 = 295 in English, otherwise 27 + 193 + 20 =
    // 240.
    refreshBadgeWidget->move(titleLabel->x() + titleLabel->width() + 20, 32);
    refreshBadgeWidget->hide();

    supportButton = new CSupportDeviceButton(this);
    supportButton->move(1170 - supportButton->width(), 103);
    supportButton->hide();

    connect(scrollWidget, &CDeviceScrollWidget::signalDeviceItemClicked, this, &CDeviceWidget::slotOnDeviceItemClicked);
    connect(refreshPanelWidget, &CDeviceRefreshWidget::signalClicked, this, &CDeviceWidget::slotOnRefreshButtonClicked);
    connect(refreshBadgeWidget, &CDeviceRefreshWidget::signalClicked, this, &CDeviceWidget::slotOnRefreshButtonClicked);
    connect(downloadPanel, &CDownloadPanelButton::signalClicked, this, &CDeviceWidget::slotOnDownloadPanelButtonClicked);
    connect(startConnectButton, &CStartConnectButton::signalClicked, this, &CDeviceWidget::slotOnStartConnectButtonClicked);
    connect(HttpApiHelper::instance(), &HttpApiHelper::signalGetOriginalImageReply, this, &CDeviceWidget::slotOnGetOriginalImageReply);
    connect(supportButton, &CSupportDeviceButton::signalClicked, this, &CDeviceWidget::slotOnSupportDeviceListButtonClicked);
    connect(checkButton, &CDownloadCheckButton::signalClicked, scrollWidget, &CDeviceScrollWidget::slotOnOnlyShowDownloadedDevice);
    connect(tabs, &CTopSideBar::signalClicked, scrollWidget, &CDeviceScrollWidget::slotOnShowFilter);
    // Signal to signal: whatever this page emits is repeated by the relay for listeners that do
    // not know the page.
    connect(this, SIGNAL(signalPluginConnected(QString,bool)), SignalRelay::instance(), SIGNAL(signalPluginConnected(QString,bool)));

    // The tabs stay locked until slotOnShowUI has a list to filter.
    tabs->setClickable(false);
    detectThreadObject = new DeviceDetectThread(this);
    // Starts with nothing to match; entries follow with the first catalogue.
    detectThreadObject->setMatchEntries({});
    connect(detectThreadObject, &DeviceDetectThread::signalDeviceArrived, this, &CDeviceWidget::slotOnDeviceArrived);
    connect(detectThreadObject, &DeviceDetectThread::signalDeviceRemoved, this, &CDeviceWidget::slotOnDeviceRemoved);
    detectThreadObject->start();
}

CDeviceWidget::~CDeviceWidget()
{
    detectThreadObject->stop();
    // Blocks until the thread has ended, since destroying a QThread that is still running aborts
    // the program.
    detectThreadObject->wait();
}

QList<DeviceMatchEntry> CDeviceWidget::buildMatchEntries(const PluginCache &cache) const
{
    return kelto::catalogue::buildMatchEntries(cache, kelto::build::kUsbVendorId);
}

// Loads the plug-in for a device and wires it to the page and the relay. Returns true only when
// this call did the loading and the wiring; otherwise the caller has to record the connection
// itself.
bool CDeviceWidget::connectPlugin(const QString &uid)
{
    PluginManager *manager = PluginManager::instance();
    // A second arrival stops here, so the signals below are not connected twice.
    if (manager->isLoaded(uid))
        return false;
    if (!manager->loadPlugin(uid)) {
        // A library that is there but refused (unsigned, a link, outside its
        // folder) shows as not downloaded, so the page offers a signed copy.
        if (manager->record(uid).state == PluginRecord::State::Refused)
            scrollWidget->setDownloaded(uid, false);
        return false;
    }
    QObject *object = manager->pluginInstance(uid);
    auto *plugin = qobject_cast<DevicePluginInterface *>(object);
    // The library may load and still not offer the expected interface; none of its signals are
    // connected then.
    if (!plugin)
        return false;
    SignalRelay *relay = SignalRelay::instance();
    // String-based connections are used because the plug-in is known here as a plain QObject,
    // whose type does not declare these signals.
    connect(object, SIGNAL(signalPluginConnected(bool)), this, SLOT(slotOnPluginConnected(bool)));
    connect(object, SIGNAL(signalLoginAccount()), relay, SIGNAL(signalLoginAccount()));
    connect(object, SIGNAL(signalSendCommonMsg(int)), relay, SIGNAL(signalSendCommonMsg(int)));
    // This one and the next run from the relay to the plug-in, the opposite way to the connections
    // above.
    connect(relay, SIGNAL(signalRecvCommonMsg(int)), object, SIGNAL(signalRecvCommonMsg(int)));
    connect(relay, SIGNAL(signalUpdateUserInfo()), object, SIGNAL(signalUpdateUserInfo()));
    plugin->setSharedMutex(sharedPluginMutex());
    return true;
}

void CDeviceWidget::slotOnDeviceArrived(QString uid)
{
    // Debug-level trace of each arrival and whether its plug-in took over,
    // so a field log shows why a device stayed in the watch list.
    spdlog::debug("slotOnDeviceArrived={}", uid.toStdString());
    if (connectPlugin(uid)) {
        spdlog::debug("success");
        // The plug-in now reports this device, so detection need not match it any longer.
        detectThreadObject->removeMatchEntry(uid);
    } else {
        spdlog::debug("success no");
        // Without a newly loaded plug-in nothing else would mark the device, so the page does it
        // here.
        scrollWidget->setConnected(uid, true);
    }
}

void CDeviceWidget::slotOnDeviceRemoved(QString uid)
{
    // Once the plug-in is loaded, its own signal decides the state through slotOnPluginConnected,
    // and the detected removal is ignored.
    if (!PluginManager::instance()->isLoaded(uid))
        scrollWidget->setConnected(uid, false);
}

void CDeviceWidget::slotOnPluginConnected(bool connected)
{
    // The signal carries just a flag, so the device is found from the sender; a direct call has no
    // sender and does nothing.
    auto *plugin = qobject_cast<DevicePluginInterface *>(sender());
    if (!plugin)
        return;
    const QString uid = plugin->getPluginUID();
    // The list is updated before the signal goes out, so a listener that asks for the connected
    // devices gets the new state.
    scrollWidget->setConnected(uid, connected);
    emit signalPluginConnected(uid, connected);
}

void CDeviceWidget::hideImageLoading()
{
    imageLoading->stop();
    imageLoading->hide();
}

// Shows or hides the right side as a whole. The download panel and the start button share one
// place, and the downloaded flag picks which of them appears.
void CDeviceWidget::showRightSideInfoUI(bool show, bool downloaded)
{
    deviceImageWidget->setVisible(show);
    nameLabel->setVisible(show);
    connectionStateWidget->setVisible(show);
    downloadPanel->setVisible(show && !downloaded);
    downloadTip->setIconVisible(show && !downloaded);
    startConnectButton->setVisible(show && downloaded);
    spdlog::debug("-----------------------showRightSideInfoUI={}", selectedInfo.pluginUID.toStdString());
    // Depends on selectedInfo and not on the arguments, so callers must assign selectedInfo
    // beforehand.
    supportButton->setVisible(selectedInfo.pluginUID == kSimRacingUid);
}

void CDeviceWidget::slotOnShowUI(int state, PluginCache cache)
{
    // Cleared first, so the support button disappears and an image reply still on its way no
    // longer matches.
    selectedInfo = PluginInfo();
    // Tabs and checkbox go back to their defaults because setPluginCache resets the list's filters
    // too.
    tabs->reset();
    checkButton->resetState();
    showRightSideInfoUI(false, false);
    imageEmptyWidget->hide();
    hideImageLoading();

    // An online and a cached catalogue both show the list; the cached one adds the retry badge.
    const bool showList = state == DeviceCatalogue::ShowOnlineCatalogue || state == DeviceCatalogue::ShowCachedCatalogue;
    tabs->setClickable(showList);
    gifWidget->setVisible(state == DeviceCatalogue::ShowLoading);
    refreshPanelWidget->setVisible(state == DeviceCatalogue::ShowNothing);
    refreshBadgeWidget->setVisible(state == DeviceCatalogue::ShowCachedCatalogue);
    checkButton->setVisible(showList);
    scrollWidget->setVisible(showList);
    if (!showList) {
        listEmptyWidget->hide();
        // With no list on show there is nothing to mark as connected, so the watch entries are
        // emptied.
        detectThreadObject->setMatchEntries({});
        return;
    }
    // Takes the download state from the files on disk, whatever the catalogue says; the change is
    // made to this slot's own copy.
    for (PluginInfo &info : cache.list)
        info.isDownloaded = kelto::devicepage::pluginDllExists(info.pluginUID);
    // Comes before the watch entries, because the list ignores a connection for a uid it does not
    // know. This call also selects the first device, which runs slotOnDeviceItemClicked straight
    // away.
    scrollWidget->setPluginCache(cache);
    detectThreadObject->setMatchEntries(buildMatchEntries(cache));
}

void CDeviceWidget::slotOnDeviceItemClicked(PluginInfo info, bool connected, bool inUse)
{
    selectedInfo = info;
    // Removes what an earlier selection left behind, such as a failure picture or a running
    // animation.
    imageEmptyWidget->hide();
    hideImageLoading();
    // The list sends an empty row when the filter leaves no tile.
    if (info.pluginUID.isEmpty()) {
        showRightSideInfoUI(false, false);
        listEmptyWidget->show();
        return;
    }
    showRightSideInfoUI(true, info.isDownloaded);
    listEmptyWidget->hide();
    const bool hasImage = !info.originalData.isEmpty();
    // Overrides the visibility set by showRightSideInfoUI: without image data the loading
    // animation takes the picture's place.
    deviceImageWidget->setVisible(hasImage);
    if (!hasImage) {
        imageLoading->show();
        imageLoading->play();
    }
    deviceImageWidget->setImage(info.originalData);
    nameLabel->setText(info.pluginName);
    connectionStateWidget->setConnected(connected);
    downloadPanel->setPluginInfo(info);
    startConnectButton->setState(info.pluginUID, connected, inUse);
    // Requested last, when the page is already in its waiting state for
    // slotOnGetOriginalImageReply to end.
    if (!hasImage)
        HttpApiHelper::instance()->getOriginalImage(info.pluginUID, info.originalImgUrl);
}

void CDeviceWidget::slotOnGetOriginalImageReply(QString uid, QByteArray image)
{
    // Drops a reply for a device that is no longer shown; nothing is stored, so selecting that
    // device again makes a new request. The empty check matters because an empty selection would
    // match an empty uid.
    if (uid != selectedInfo.pluginUID || uid.isEmpty())
        return;
    hideImageLoading();
    // An empty image means the download failed; the row stays without data, so a later selection
    // tries again.
    if (image.isEmpty()) {
        imageEmptyWidget->show();
        deviceImageWidget->hide();
        return;
    }
    // Stored in the list's row and in selectedInfo, which are separate copies.
    scrollWidget->setOriginalImage(uid, image);
    selectedInfo.originalData = image;
    emit signalGetOriginalImageReplySuccess(uid, image);
    imageEmptyWidget->hide();
    deviceImageWidget->setImage(image);
    deviceImageWidget->show();
}

void CDeviceWidget::slotOnStartConnectButtonClicked(QString uid, bool connected, bool inUse)
{
    if (connected) {
        // setUsing on the list selects the device again, and that brings the button to its in-use
        // state. The start signal below is sent in both cases, so a device already in use can be
        // opened again.
        if (!inUse)
            scrollWidget->setUsing(uid);
        emit SignalRelay::instance()->signalStartUsing(uid);
    } else {
        // A device that is not connected cannot be started, so the connection guide is requested
        // instead.
        emit signalShowConnectionGuideWidget(uid);
    }
}

void CDeviceWidget::setUsing(const QString &uid)
{
    // Set directly as well, because the list announces nothing when the device is filtered out and
    // has no tile.
    startConnectButton->setState(uid, true, true);
    scrollWidget->setUsing(uid);
}

QString CDeviceWidget::usingUid() const
{
    return scrollWidget->usingUid();
}

QList<PluginInfo> CDeviceWidget::connectedPluginInfoList() const
{
    return scrollWidget->connectedPluginInfoList();
}

void CDeviceWidget::slotOnPluginDownloadFinished(QString uid)
{
    // Looks at the disk again and does not take the signal as proof. The list then selects the
    // device, which swaps the download panel for the start button if the file is there.
    scrollWidget->setDownloaded(uid, kelto::devicepage::pluginDllExists(uid));
    detectThreadObject->resetMatchState(uid);
}

void CDeviceWidget::slotOnDownloadPanelButtonClicked()
{
    // The window is the parent, not the page, so the overlay geometry counts from the window's
    // corner.
    auto *download = new CDownloadWidget(downloadPanel->pluginInfo(), window());
    connect(download, &CDownloadWidget::signalPluginDownloadFinished, this,
            &CDeviceWidget::slotOnPluginDownloadFinished, Qt::UniqueConnection);
    download->setGeometry(kelto::widgets::popup::kOverlayGeometry);
    download->show();
}

void CDeviceWidget::slotOnSupportDeviceListButtonClicked()
{
    // Keeps repeated clicks from opening a second window while one exists.
    if (supportList)
        return;
    supportList = new CSupportDeviceListPopupWindow(window());
    connect(supportList, &CSupportDeviceListPopupWindow::signalClose, this,
            &CDeviceWidget::slotOnSupportDeviceListPopupWindowClose);
    supportList->setGeometry(kelto::widgets::popup::kOverlayGeometry);
    supportList->show();
}

void CDeviceWidget::slotOnSupportDeviceListPopupWindowClose()
{
    if (supportList) {
        supportList->close();
        supportList->deleteLater();
        // Cleared at once, as deleteLater destroys the window later; the next click can then open
        // a new one.
        supportList = nullptr;
    }
    supportButton->resetState();
}

void CDeviceWidget::slotOnRefreshButtonClicked()
{
    // Both retry controls share this slot, so the sender decides the type sent: 2 for the panel, 3
    // for the badge.
    if (sender() == refreshPanelWidget)
        emit signalRefresh(CDeviceRefreshWidget::Panel);
    else if (sender() == refreshBadgeWidget)
        emit signalRefresh(CDeviceRefreshWidget::Badge);
}
