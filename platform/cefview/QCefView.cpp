/*
 * Wraps a web engine page in a widget and turns what the page asks for into signals and virtual
 * hook calls. Script calls go from the injected object over the web channel to CefBridgeObject and
 * leave as invokeMethod. A window request gets a throwaway page that only captures the address,
 * after which handleNewWindow consults the hooks. Downloads are announced by the default profile,
 * which the views share, so each view picks out its own. The context must exist before a view is
 * built, because the bridge name is read only in the constructor.
 */
#include "platform/cefview/QCefView.h"

#include "platform/cefview/CefBridgeObject.h"
#include "platform/cefview/CefPage.h"
#include "platform/cefview/QCefContext.h"

#include <QDebug>
#include <QFile>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineDownloadItem>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

constexpr char kWebChannelScript[] = ":/qtwebchannel/qwebchannel.js";

// Ids start at 1 and are not handed out again when a view goes away. The counter has no lock,
// which is enough because widgets are created on the GUI thread.
int nextBrowserId()
{
    static int id = 0;
    return ++id;
}

// Defines window.<name> at once; calls made before the channel is connected
// wait and go out in order when it is.
QString bridgeBootstrap(const QString &name)
{
    // The name is pasted between quotes without escaping, so it must have passed isSafeBridgeName
    // first.
    return QStringLiteral(R"JS(
(function () {
    var name = %1;
    if (window[name]) return;
    var pending = [];
    var remote = null;
    var bridge = {
        invoke: function (method) {
            var args = Array.prototype.slice.call(arguments, 1);
            if (remote) remote.invoke(String(method), args);
            else pending.push([String(method), args]);
        }
    };
    Object.defineProperty(window, name, { value: bridge, writable: false, configurable: false });
    function connect() {
        if (typeof qt === 'undefined' || !qt.webChannelTransport) { setTimeout(connect, 10); return; }
        new QWebChannel(qt.webChannelTransport, function (channel) {
            remote = channel.objects[name];
            var queued = pending; pending = [];
            queued.forEach(function (p) { remote.invoke(p[0], p[1]); });
        });
    }
    connect();
})();
)JS").arg(QString::fromLatin1("\"%1\"").arg(name));
}

QString webChannelLibrary()
{
    QFile file(QString::fromLatin1(kWebChannelScript));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "[QCefView] web channel script missing:" << kWebChannelScript;
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// Accepts only ASCII letters, digits and underscores, with no leading digit, since the name
// becomes part of script source: "app_1" passes, "1app" and "my-app" do not.
bool isSafeBridgeName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() || c == '_') || c.unicode() > 127)
            return false;
    }
    return !name.front().isDigit();
}

} // namespace

CefPage::CefPage(QWebEngineProfile *profile, QCefView *view) : QWebEnginePage(profile, view), m_view(view) {}

QWebEnginePage *CefPage::createWindow(WebWindowType type)
{
    // The view may already be gone, as m_view is a guarded pointer; returning null refuses the
    // window.
    if (!m_view)
        return nullptr;
    // Only dialogs count as popups; tabs and ordinary windows go to onNewBrowser.
    const bool popup = type == QWebEnginePage::WebDialog;
    QPointer<QCefView> view = m_view;
    // The catcher is a child of this page, so one that never learns an address is still freed with
    // the page.
    return new CefNewWindowCatcher(
        profile(),
        [view, popup](const QUrl &url) {
            if (view)
                view->handleNewWindow(popup, url);
        },
        this);
}

CefNewWindowCatcher::CefNewWindowCatcher(QWebEngineProfile *profile,
                                         std::function<void(const QUrl &)> onUrl, QObject *parent)
    : QWebEnginePage(profile, parent), m_onUrl(std::move(onUrl))
{
    // The address can show up here or in acceptNavigationRequest; whichever comes first is used.
    // An empty address is skipped so that it doesn't use up the single delivery.
    connect(this, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) {
        if (!url.isEmpty())
            deliver(url);
    });
}

// Refusing each navigation is what keeps the catcher from loading anything. Subframe requests are
// refused too, but their addresses are not reported.
bool CefNewWindowCatcher::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    if (isMainFrame)
        deliver(url);
    return false;
}

void CefNewWindowCatcher::deliver(const QUrl &url)
{
    if (m_done)
        return;
    // Set before the call is queued, so a second report arriving in the meantime is dropped.
    m_done = true;
    // Out of the engine's call before the hook may navigate or delete views.
    QMetaObject::invokeMethod(
        this, [this, url] {
            if (m_onUrl)
                m_onUrl(url);
            deleteLater();
        },
        Qt::QueuedConnection);
}

QCefView::QCefView(const QString &url, const QCefSetting *setting, QWidget *parent, Qt::WindowFlags f)
    : QWidget(parent, f), m_browserId(nextBrowserId())
{
    QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();
    m_view = new QWebEngineView(this);
    // The page's parent is this widget, not m_view, so the destructor has to delete it separately
    // to control the order.
    m_page = new CefPage(profile, this);
    if (setting)
        m_page->setBackgroundColor(setting->backgroundColor());
    // Pages may open windows by script, as in a desktop browser; the hooks
    // decide where they go.
    m_page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    m_view->setPage(m_page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    const QString bridgeName =
        QCefContext::instance() ? QCefContext::instance()->cefConfig()->bridgeObjectName() : QString();
    if (isSafeBridgeName(bridgeName)) {
        m_bridge = new CefBridgeObject(this);
        m_channel = new QWebChannel(this);
        m_channel->registerObject(bridgeName, m_bridge);
        m_page->setWebChannel(m_channel, QWebEngineScript::MainWorld);
        QWebEngineScript script;
        script.setName(QStringLiteral("kelto-bridge"));
        // Runs before the page's own scripts, so they can call the bridge straight away.
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setRunsOnSubFrames(false);
        // The library goes first because the bootstrap uses its QWebChannel constructor.
        script.setSourceCode(webChannelLibrary() + bridgeBootstrap(bridgeName));
        m_page->scripts().insert(script);
        connect(m_bridge, &CefBridgeObject::invoked, this,
                [this](const QString &method, const QVariantList &args) {
                    // The script is not injected into subframes, so calls are reported as coming
                    // from the main frame.
                    emit invokeMethod(m_browserId, MainFrameID, method, args);
                });
    } else {
        qWarning() << "[QCefView] no usable bridge object name; pages get no bridge";
    }

    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        emit loadingStateChanged(m_browserId, true, m_page->history()->canGoBack(),
                                 m_page->history()->canGoForward());
    });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool) {
        emit loadingStateChanged(m_browserId, false, m_page->history()->canGoBack(),
                                 m_page->history()->canGoForward());
    });
    connect(m_page, &QWebEnginePage::urlChanged, this,
            [this](const QUrl &u) { emit addressChanged(MainFrameID, u.toString()); });
    // This signal fires for downloads of all pages on the profile; handleDownload filters out
    // those of other views.
    connect(profile, &QWebEngineProfile::downloadRequested, this, &QCefView::handleDownload);

    // Comes last so that the bridge script and the connections are in place for the first load.
    if (!url.isEmpty())
        navigateToUrl(url);
}

QCefView::~QCefView()
{
    // The page must go before the profile-wide connections and the channel.
    disconnect(QWebEngineProfile::defaultProfile(), nullptr, this, nullptr);
    // Deleting the widget leaves the page alive, since it belongs to this object. The page is then
    // deleted by hand while the channel and bridge, children freed later by the base class, still
    // exist.
    delete m_view;
    m_view = nullptr;
    delete m_page;
    m_page = nullptr;
}

void QCefView::navigateToUrl(const QString &url)
{
    // Listeners get the text as given and before loading starts; the engine gets the form
    // completed by fromUserInput, which adds a scheme to a bare host name.
    emit urlRequested(url);
    m_page->load(QUrl::fromUserInput(url));
}

void QCefView::browserReload()
{
    m_page->triggerAction(QWebEnginePage::Reload);
}

// True means the code was handed to the engine, not that it ran without error. It runs in the main
// world, where it sees the page's own variables and the bridge object. The last argument is
// ignored.
bool QCefView::executeJavascript(qint64 frameId, const QString &code, const QString &)
{
    if (frameId != MainFrameID || !m_page)
        return false;
    m_page->runJavaScript(code, QWebEngineScript::MainWorld);
    return true;
}

QCefView *QCefView::onNewBrowser(qint64, const QString &)
{
    return nullptr;
}

bool QCefView::onNewPopup(qint64, const QString &)
{
    return false;
}

void QCefView::onNewDownloadItem(const QSharedPointer<QCefDownloadItem> &, const QString &) {}

void QCefView::onUpdateDownloadItem(const QSharedPointer<QCefDownloadItem> &) {}

void QCefView::handleNewWindow(bool popup, const QUrl &url)
{
    const QString address = url.toString();
    if (popup) {
        if (onNewPopup(MainFrameID, address))
            return;
        // This view has no parent, so WA_DeleteOnClose is what frees it. It is a plain QCefView:
        // popups and downloads it starts meet the default hooks, not those of the subclass that
        // opened it.
        auto *window = new QCefView(address, nullptr, nullptr, Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(800, 600);
        window->show();
        return;
    }
    QCefView *target = onNewBrowser(MainFrameID, address);
    // A hook that returns this view does not cause it to navigate away from its current page.
    if (target && target != this)
        target->navigateToUrl(address);
}

void QCefView::handleDownload(QWebEngineDownloadItem *download)
{
    if (!download || download->page() != m_page)
        return;
    const QString url = download->url().toString();
    const QString name = download->downloadFileName();
    // Nothing is stored by the engine; the hook decides what to do instead.
    download->cancel();
    // The hooks get two separate items, first one not cancelled, then one marked cancelled, so a
    // subclass sees a start followed by an end.
    onNewDownloadItem(QSharedPointer<QCefDownloadItem>::create(url, name, false), name);
    onUpdateDownloadItem(QSharedPointer<QCefDownloadItem>::create(url, name, true));
}
