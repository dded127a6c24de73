/*
 * Connects the program to the page shown in its browser view. Loading changes drive the pageLoaded
 * flag, and sendMessage delivers only while that flag is set. Calls from the page arrive in
 * onInvokeMethodSlot, which answers through the same sendMessage path. The remaining overrides
 * decide what happens when the page asks for a new browser, a popup or a download.
 */
#include "CommonWidget/browser/CCustomCefView.h"

#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QUrl>

CCustomCefView::CCustomCefView(const QString &url, const QCefSetting *setting, QWidget *parent,
                               Qt::WindowFlags f)
    : QCefView(url, setting, parent, f), url(url)
{
    connect(this, &QCefView::loadingStateChanged, this, &CCustomCefView::onLoadingStateChanged);
    connect(this, &QCefView::invokeMethod, this, &CCustomCefView::onInvokeMethodSlot);
}

// Loads the stored address; setUrl alone only stores it, so a new address takes effect with the
// next call here.
void CCustomCefView::navigate()
{
    navigateToUrl(url);
}

void CCustomCefView::reload()
{
    browserReload();
}

void CCustomCefView::onLoadingStateChanged(int, bool isLoading, bool, bool)
{
    if (isLoading) {
        // Every new load closes the gate again, so messages sent between two pages are dropped and
        // not queued.
        pageLoaded = false;
        return;
    }
    // Must be set before the init message, which sendMessage would otherwise drop.
    pageLoaded = true;
    qDebug().noquote() << "页面加载完成，可以发送消息";
    sendMessage(QJsonObject{{"type", "init"}, {"msg", QStringLiteral("页面就绪")}});
}

void CCustomCefView::sendMessage(const QJsonObject &message)
{
    if (!pageLoaded) {
        qWarning().noquote() << "页面未加载完成，丢弃消息";
        return;
    }
    // Compact JSON is placed unquoted in the script, so the page's function receives an object and
    // not a string: {"type":"init"} becomes onKELTOLUMRAMessage({"type":"init"});
    const QString json = QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
    executeJavascript(MainFrameID, QStringLiteral("onKELTOLUMRAMessage(%1);").arg(json), QString());
}

void CCustomCefView::onInvokeMethodSlot(int browserId, qint64 frameId, const QString &method,
                                        const QVariantList &arguments)
{
    qDebug() << "[CCustomCefView] invoke" << browserId << frameId << method << arguments;
    // Other method names are logged above and get no answer.
    if (method != QLatin1String("requestData"))
        return;
    sendMessage(QJsonObject{{"result", "success"},
                            {"msg", QStringLiteral("Kelto Lumra 客户端已收到JS请求")},
                            {"timestamp", QJsonValue(qint64(QDateTime::currentMSecsSinceEpoch()))}});
}

QCefView *CCustomCefView::onNewBrowser(qint64, const QString &url)
{
    // The parameter hides the member of the same name, so the stored address stays as it was and a
    // later navigate goes back to it.
    navigateToUrl(url);
    return this;
}

bool CCustomCefView::onNewPopup(qint64, const QString &)
{
    // True tells the engine that the popup is handled here, so it opens none.
    return true;
}

void CCustomCefView::onNewDownloadItem(const QSharedPointer<QCefDownloadItem> &item, const QString &)
{
    // Only web addresses go to the system browser; a page must not make the
    // desktop open a local file or another program's scheme.
    const QUrl address(item->url());
    const QString scheme = address.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        // Logs the scheme alone, not the full address.
        qWarning().noquote() << "[CCustomCefView] download refused, not a web address:" << address.scheme();
        return;
    }
    QDesktopServices::openUrl(address);
}

// Downloads are handed to the system browser, so there is no progress to follow here.
void CCustomCefView::onUpdateDownloadItem(const QSharedPointer<QCefDownloadItem> &) {}
