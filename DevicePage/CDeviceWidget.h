/*
 * Declares a widget that keeps one selected plug-in row, pointers to its child widgets and a
 * detection thread object. Events come in through slots: catalogue states, list clicks, button
 * presses, finished downloads, device arrivals and removals, and image replies. Results leave
 * through four signals carrying plain values such as a uid, a flag or image bytes, so receivers
 * need none of the child widget types. The inline getters give access to the live parts without
 * changing the page.
 */
#pragma once

#include "DevicePage/devices/DeviceDetectThread.h"
#include "DevicePage/devices/PluginInfo.h"

#include <QPointer>
#include <QWidget>

// Forward declarations are enough for these types because the class uses them only through
// pointers. PluginInfo is held by value below, so its full header has to be included.
class QLabel;
class CDeviceConnectionStateWidget;
class CDeviceEmptyWidget;
class CDeviceGIFWidget;
class CDeviceImageWidget;
class CDeviceRefreshWidget;
class CDeviceScrollWidget;
class CDownloadCheckButton;
class CDownloadPanelButton;
class CLottieWidget;
class CStartConnectButton;
class CSupportDeviceButton;
class CSupportDeviceListPopupWindow;
class CTipWidget;
class CTopSideBar;

// The device page body: lays out the catalogue list and the selected
// device's details, owns the USB detection thread, wires device plug-ins to
// the signal hub when their device arrives, and tells the rest of the
// program which device is connected and which one is in use.
class CDeviceWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CDeviceWidget(QWidget *parent = nullptr);
    ~CDeviceWidget() override;

    bool connectPlugin(const QString &uid);
    void showRightSideInfoUI(bool show, bool downloaded);
    void setUsing(const QString &uid);
    QString usingUid() const;
    QList<kelto::var::PluginInfo> connectedPluginInfoList() const;
    // Const, like the other queries, so building entries from a cache cannot assign to the page's
    // members, the selected row included.
    QList<DeviceMatchEntry> buildMatchEntries(const kelto::var::PluginCache &cache) const;

    // Parts the page and its tests look at.
    DeviceDetectThread *detectThread() const { return detectThreadObject; }
    // These getters hand out the stored pointer itself, so whatever a caller does through it acts
    // on the widget the page is using.
    CDeviceScrollWidget *deviceList() const { return scrollWidget; }
    CStartConnectButton *startButton() const { return startConnectButton; }
    CDownloadPanelButton *downloadPanelButton() const { return downloadPanel; }
    CDeviceRefreshWidget *refreshPanel() const { return refreshPanelWidget; }
    CDeviceRefreshWidget *refreshBadge() const { return refreshBadgeWidget; }
    CDeviceGIFWidget *loadingAnimation() const { return gifWidget; }
    CTopSideBar *topSideBar() const { return tabs; }
    CSupportDeviceButton *supportDeviceButton() const { return supportButton; }
    CDeviceEmptyWidget *listPlaceholder() const { return listEmptyWidget; }
    CDeviceEmptyWidget *imageFailurePlaceholder() const { return imageEmptyWidget; }
    CLottieWidget *imageLoadingAnimation() const { return imageLoading; }
    CDeviceConnectionStateWidget *connectionState() const { return connectionStateWidget; }
    QLabel *deviceNameLabel() const { return nameLabel; }
    CDeviceImageWidget *deviceImage() const { return deviceImageWidget; }
    CDownloadCheckButton *onlyDownloadedBox() const { return checkButton; }
    // Returns a copy: editing the result leaves the page's own selection as it was.
    kelto::var::PluginInfo selectedRow() const { return selectedInfo; }

signals:
    void signalRefresh(int type);
    void signalPluginConnected(QString uid, bool connected);
    void signalGetOriginalImageReplySuccess(QString uid, QByteArray image);
    void signalShowConnectionGuideWidget(QString uid);

public slots:
    // The state travels as a plain int, which keeps the DeviceCatalogue header out of this one.
    // The cache is taken by value, so the slot works on its own copy whatever the sender does with
    // its cache afterwards.
    void slotOnShowUI(int state, kelto::var::PluginCache cache); // state: a DeviceCatalogue::ShowState
    void slotOnDeviceItemClicked(kelto::var::PluginInfo info, bool connected, bool inUse);
    void slotOnRefreshButtonClicked();
    void slotOnDownloadPanelButtonClicked();
    void slotOnStartConnectButtonClicked(QString uid, bool connected, bool inUse);
    void slotOnPluginDownloadFinished(QString uid);
    void slotOnDeviceArrived(QString uid);
    void slotOnDeviceRemoved(QString uid);
    // Receives only the flag, without a uid, while signalPluginConnected reports both. An
    // implementation has to get the uid from somewhere other than the arguments.
    void slotOnPluginConnected(bool connected);
    void slotOnGetOriginalImageReply(QString uid, QByteArray image);
    void slotOnSupportDeviceListButtonClicked();
    void slotOnSupportDeviceListPopupWindowClose();

private:
    void hideImageLoading();

    // The raw pointers start as null, so one that has not been assigned yet can be tested instead
    // of holding garbage.
    QLabel *titleLabel = nullptr;
    CTopSideBar *tabs = nullptr;
    CDownloadCheckButton *checkButton = nullptr;
    CDeviceScrollWidget *scrollWidget = nullptr;
    CDeviceGIFWidget *gifWidget = nullptr;
    CDeviceRefreshWidget *refreshPanelWidget = nullptr;
    CDeviceRefreshWidget *refreshBadgeWidget = nullptr;
    CDeviceEmptyWidget *listEmptyWidget = nullptr;
    CDeviceEmptyWidget *imageEmptyWidget = nullptr;
    CLottieWidget *imageLoading = nullptr;
    CDownloadPanelButton *downloadPanel = nullptr;
    CTipWidget *downloadTip = nullptr;
    CDeviceImageWidget *deviceImageWidget = nullptr;
    QLabel *nameLabel = nullptr;
    CStartConnectButton *startConnectButton = nullptr;
    CDeviceConnectionStateWidget *connectionStateWidget = nullptr;
    DeviceDetectThread *detectThreadObject = nullptr;
    kelto::var::PluginInfo selectedInfo;
    CSupportDeviceButton *supportButton = nullptr;
    // A QPointer turns null by itself when the popup is destroyed, so test it before use; a raw
    // pointer would be left dangling.
    QPointer<CSupportDeviceListPopupWindow> supportList;
    QString titleZhStyle;
    QString titleEnStyle;
    QString nameStyle;
};
