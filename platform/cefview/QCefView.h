#pragma once

#include "platform/cefview/QCefDownloadItem.h"
#include "platform/cefview/QCefSetting.h"

#include <QSharedPointer>
#include <QString>
#include <QVariantList>
#include <QWidget>

class QWebEngineView;
class QWebEnginePage;
class QWebEngineDownloadItem;
class QWebChannel;
class CefBridgeObject;

// A browser view widget. Every page it loads gets the script object named by
// the context's configuration (window.<name>.invoke(method, ...args)), whose
// calls arrive as invokeMethod; the page needs to ship no script for it.
// Subclasses decide about new windows, popups and downloads through the
// virtual hooks.
class QCefView : public QWidget
{
    Q_OBJECT
public:
    static constexpr qint64 MainFrameID = 0;

    // Starts loading url (when not empty).
    QCefView(const QString &url, const QCefSetting *setting, QWidget *parent = nullptr,
             Qt::WindowFlags f = Qt::WindowFlags());
    ~QCefView() override;

    int browserId() const { return m_browserId; }

    void navigateToUrl(const QString &url);
    void browserReload();
    // Runs the script in the frame; only the main frame is reachable. The
    // script's result is not reported.
    bool executeJavascript(qint64 frameId, const QString &code, const QString &url);

signals:
    void loadingStateChanged(int browserId, bool isLoading, bool canGoBack, bool canGoForward);
    void invokeMethod(int browserId, qint64 frameId, const QString &method, const QVariantList &arguments);
    void addressChanged(qint64 frameId, const QString &url);
    // Each address the view is sent to, as it is sent: a page replaced before
    // the engine commits it never shows in addressChanged, but shows here.
    void urlRequested(const QString &url);

protected:
    // A page asked for a new browser window or tab with url. Return the view
    // that shows it (null: nothing opens).
    virtual QCefView *onNewBrowser(qint64 sourceFrameId, const QString &url);
    // A page asked for a popup window with url. True: handled, nothing opens;
    // false: it opens in a new top-level view.
    virtual bool onNewPopup(qint64 sourceFrameId, const QString &url);
    // A download started; it is never stored by the engine.
    virtual void onNewDownloadItem(const QSharedPointer<QCefDownloadItem> &item,
                                   const QString &suggestedName);
    virtual void onUpdateDownloadItem(const QSharedPointer<QCefDownloadItem> &item);

private:
    friend class CefPage;
    void handleNewWindow(bool popup, const QUrl &url);
    void handleDownload(QWebEngineDownloadItem *download);

    int m_browserId = 0;
    QWebEngineView *m_view = nullptr;
    QWebEnginePage *m_page = nullptr;
    QWebChannel *m_channel = nullptr;
    CefBridgeObject *m_bridge = nullptr;
};
