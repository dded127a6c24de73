#pragma once

#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>

class QCefView;

// The page of a view: new-window requests go to the view's hooks.
class CefPage : public QWebEnginePage
{
    Q_OBJECT
public:
    CefPage(QWebEngineProfile *profile, QCefView *view);

protected:
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    QPointer<QCefView> m_view;
};

// Stands in for a requested new window just long enough to learn the address
// it would load; it never loads anything.
class CefNewWindowCatcher : public QWebEnginePage
{
    Q_OBJECT
public:
    CefNewWindowCatcher(QWebEngineProfile *profile, std::function<void(const QUrl &)> onUrl,
                        QObject *parent);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    void deliver(const QUrl &url);
    std::function<void(const QUrl &)> m_onUrl;
    bool m_done = false;
};
